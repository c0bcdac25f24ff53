// The form model: a window's controls and their state, with every behaviour the
// windows rely on, the same on every back end. Window code sets properties and
// attaches handlers; back ends (and tests) report what the user did through the
// User... calls and mirror the state through a FormView.
//
// Semantics kept here rather than in the back ends:
//  - indexed control groups share one click handler that receives the index;
//  - option buttons: exactly one selected per container; selecting one from code
//    runs its group's click handler unless it was already selected;
//  - the check box's click handler runs on every change of its state, from code too;
//  - tab order; labels and frames never take the focus; an option group is one
//    tab stop, entered at its selected button, with arrows moving inside it;
//  - access keys from "&" in captions: on a label or frame the focus goes to the
//    next control in tab order that can take it, on a button it clicks, on an
//    option it selects, on the check box it toggles; controls sharing a key take
//    turns;
//  - the focus-leave check of a text box runs whenever the focus is about to move
//    to another control of the window; when it cancels, the focus stays and the
//    click, Tab or access key that would have moved it is dropped; a move the
//    back end reports only afterwards is checked then, and undone on a refusal
//    (what a back end must do for this is in Toolkit.h);
//  - Enter clicks the focused button, or else the default button once the
//    focused text box's check passes (the focus stays); Esc clicks the cancel
//    button and the close box unloads, both without any check;
//  - while a check runs, the user's input to the window is dropped, and after a
//    refusal the focus is handed back to the text box;
//  - unloading returns every control to its design, so each load starts afresh.
// Every change of a control's state, from code or from the user, is reported to
// the view with ControlChanged; every move of the focus the model makes, with
// FocusChanged and its cause.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/FormSpec.h"
#include "toolkit/Toolkit.h"

namespace toolkit {

class Control {
 public:
  explicit Control(const ControlSpec& spec);

  const ControlSpec& spec() const { return *spec_; }
  std::string_view name() const { return spec_->name; }
  int index() const { return spec_->index; }
  ControlKind kind() const { return spec_->kind; }

  const std::string& text() const { return text_; }  // caption, or a text box's contents
  bool value() const { return value_; }              // option selected, check box ticked
  bool enabled() const { return enabled_; }
  bool visible() const { return visible_; }
  const std::vector<std::string>& items() const { return items_; }
  int listIndex() const { return listIndex_; }  // -1: nothing selected

  // Whether the focus may rest on the control: enabled, visible, not a label or frame.
  bool CanTakeFocus() const;
  // The access key marked by "&" in the caption (see AccessKey.h); 0 when none.
  char accessKey() const;

 private:
  friend class Form;
  const ControlSpec* spec_;
  std::string text_;
  bool value_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  std::vector<std::string> items_;
  int listIndex_ = -1;
};

// Which way Tab moves the focus (Shift+Tab goes backwards).
enum class TabDirection { Forwards, Backwards };

// What a focus-leave check answers.
struct ValidateEvent {
  bool cancel = false;
};

class Form {
 public:
  Form(Toolkit& toolkit, const FormSpec& spec);
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const FormSpec& spec() const { return *spec_; }
  Toolkit& toolkit() const { return *toolkit_; }

  // The control of that name and element; aborts on a name the form does not have.
  Control& operator()(std::string_view name, int index = kNoIndex);
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
  // Controls sorted by tab index.
  std::vector<Control*> TabOrder() const;

  // ---- handlers, attached by the window's code
  std::function<void()> onLoad;
  std::function<void()> onUnload;
  // One handler for a control, or for every element of an indexed group.
  void OnClick(std::string_view name, std::function<void(int index)> handler);
  void OnValidate(std::string_view textBox, std::function<void(ValidateEvent&)> handler);

  // ---- what the window's code does
  // A drop-down list's text is its chosen entry: setting it chooses that entry.
  void SetText(Control& c, std::string text);
  // Option: selects it (running the group's click handler unless already selected);
  // false is ignored. Check box: ticks or unticks it (running its click handler on
  // a change).
  void SetValue(Control& c, bool value);
  // Disabling or hiding the focused control passes the focus to the next one.
  void SetEnabled(Control& c, bool enabled);
  void SetVisible(Control& c, bool visible);
  void AddItem(Control& list, std::string item);
  void SetListIndex(Control& list, int index);  // -1 chooses nothing; out of range is ignored
  void SetFocus(Control& c);  // from code: no focus-leave check

  void Load();       // runs onLoad once; nothing is shown yet
  void Show();       // loads if needed, then shows the window (unless the program ended)
  void ShowModal();  // the same, and returns when the window has been unloaded
  void Unload();     // runs onUnload, closes the window, returns to the design
  bool loaded() const { return loaded_; }
  bool shown() const { return view_ != nullptr; }
  Control* focus() const { return focus_; }

  // ---- what the user does: called by back ends and by scripted tests
  // Moves the focus there (with the check) and then clicks, selects or toggles;
  // a label or frame keeps the focus where it is; disabled controls take nothing.
  void UserClick(Control& c);
  void UserType(Control& textBox, std::string text);  // the box's whole new contents; no handler
  void UserPick(Control& list, int index);            // chooses an entry of a drop-down list
  void UserTab(TabDirection direction = TabDirection::Forwards);
  void UserArrow(int step);  // arrow keys: -1 previous, +1 next option of the group
  bool UserAccessKey(char letter);  // Alt+letter, either case; false when no control has the key
  void UserEnter();
  void UserEscape();
  void UserCloseBox();
  // The focus moved by itself in the back end. Normally the model allowed the
  // move before; if not, the focus-leave check runs now and a refusal moves the
  // focus back into the text box.
  void FocusArrived(Control& c);

  // A click about to move the focus there: runs the focus-leave check and answers
  // whether the focus now rests on target. Back ends call it before letting a
  // native click through, and drop the click on false.
  bool UserMoveFocus(Control& target);

  FormView* view() const { return view_.get(); }

 private:
  void Changed(Control& c);
  // Moves the focus from the user's side, once the focus-leave check allows it:
  // whether the focus now rests on target.
  bool LeaveFocusFor(Control& target, FocusCause cause);
  void MoveFocusTo(Control* c, FocusCause cause);
  void LoseFocusIfUnfit(Control& c);
  // Selects the option, unselects the others of its group and runs the group's
  // click handler.
  void SelectOption(Control& option);
  // A button, option or check box reached by the user: once the focus may move
  // there, the button clicks, the option is selected, the check box toggles.
  void Press(Control& c, FocusCause cause);
  void RunClick(Control& c);
  bool IsTabStop(const Control& c) const;
  Control* NextFocusable(Control* from, TabDirection direction) const;
  Control* FindByFlag(unsigned flag) const;
  bool ValidateFocused(Control* target);

  Toolkit* toolkit_;
  const FormSpec* spec_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::map<std::string, std::function<void(int)>, std::less<>> clickHandlers_;
  std::map<std::string, std::function<void(ValidateEvent&)>, std::less<>> validateHandlers_;
  std::unique_ptr<FormView> view_;
  Control* focus_ = nullptr;
  bool loaded_ = false;
  bool unloading_ = false;
  bool validating_ = false;
};

}  // namespace toolkit
