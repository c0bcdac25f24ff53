/*
 * Plays a script of user input against the form model and compares the message boxes it raises
 * with a queue of expected ones. Run and RunModal take inputs from the front of one shared queue
 * and pass them to Apply, which turns them into calls on the form shown last. Such a call may run
 * a handler that opens a modal form, so the loops nest: the inner RunModal consumes the inputs
 * that follow, and the outer loop resumes with what is left. Faults go to a callback and do not
 * stop the script by themselves; the destructor reports what was never used.
 */
#include "toolkit/headless/HeadlessToolkit.h"

#include <algorithm>
#include <utility>

namespace toolkit::headless {

namespace input {
namespace {
Input Make(Input::Kind kind) {
  // Value-initialised, so a factory sets only the fields its kind reads and the rest keep the
  // defaults of Input.
  Input in{};
  in.kind = kind;
  return in;
}
}  // namespace

Input Click(std::string_view name, int index) {
  Input in = Make(Input::Kind::Click);
  in.name = std::string(name);
  in.index = index;
  return in;
}
Input Type(std::string text) {
  Input in = Make(Input::Kind::Type);
  in.text = std::move(text);
  return in;
}
Input Fill(std::string_view name, std::string text) {
  Input in = Make(Input::Kind::Fill);
  in.name = std::string(name);
  in.text = std::move(text);
  return in;
}
Input Pick(std::string_view list, int entry) {
  Input in = Make(Input::Kind::Pick);
  in.name = std::string(list);
  in.number = entry;
  return in;
}
Input Tab() { return Make(Input::Kind::Tab); }
Input ShiftTab() { return Make(Input::Kind::ShiftTab); }
Input Arrow(int step) {
  Input in = Make(Input::Kind::Arrow);
  in.number = step;
  return in;
}
Input Enter() { return Make(Input::Kind::Enter); }
Input Escape() { return Make(Input::Kind::Escape); }
Input Alt(char letter) {
  Input in = Make(Input::Kind::Alt);
  in.letter = letter;
  return in;
}
Input CloseBox() { return Make(Input::Kind::CloseBox); }
Input Inspect(std::function<void(Form&)> f) {
  Input in = Make(Input::Kind::Inspect);
  in.inspect = std::move(f);
  return in;
}
}  // namespace input

std::string_view NameOf(BoxStyle style) {
  switch (style) {
    case BoxStyle::Ok:
      return "Ok";
    case BoxStyle::YesNoQuestion:
      return "YesNoQuestion";
    case BoxStyle::YesNoQuestionDefaultNo:
      return "YesNoQuestionDefaultNo";
    case BoxStyle::Exclamation:
      return "Exclamation";
    case BoxStyle::Information:
      return "Information";
  }
  return "(no such style)";
}

// The screen of a form: only its place among the shown forms.
class HeadlessToolkit::View : public FormView {
 public:
  // Registering here makes the new form the active one, since activeForm reads the back of this
  // list. The kit must outlive its views, because the destructor writes to the list again.
  View(HeadlessToolkit& kit, Form& form) : kit_(kit), form_(form) { kit_.shown_.push_back(&form_); }
  ~View() override {
    auto& shown = kit_.shown_;
    // Erased by value rather than popped, so forms may close in another order than they were
    // shown.
    shown.erase(std::remove(shown.begin(), shown.end(), &form_), shown.end());
  }
  void ControlChanged(const Control&) override {}
  void FocusChanged(const Control*, FocusCause) override {}

 private:
  HeadlessToolkit& kit_;
  Form& form_;
};

HeadlessToolkit::HeadlessToolkit(std::function<void(const std::string&)> onFault)
    : onFault_(std::move(onFault)) {}

HeadlessToolkit::~HeadlessToolkit() {
  // The callback runs during destruction, so whatever it captures must still be alive then.
  for (const ExpectedBox& e : expected_) {
    Fault("expected message box never shown: title \"" + e.box.title + "\", text \"" + e.box.text +
          "\", style " + std::string(NameOf(e.box.style)));
  }
  if (!inputs_.empty()) Fault(std::to_string(inputs_.size()) + " scripted input(s) never used");
}

void HeadlessToolkit::Script(std::vector<Input> inputs) {
  for (Input& in : inputs) inputs_.push_back(std::move(in));
}

void HeadlessToolkit::ExpectBox(std::string title, std::string text, BoxStyle style,
                                BoxAnswer answer) {
  expected_.push_back({{std::move(title), std::move(text), style}, answer});
}

void HeadlessToolkit::ExpectBoxOfAnyText(std::string title, BoxStyle style, BoxAnswer answer) {
  // The placeholder text appears only in fault messages; the trailing true sets anyText, which
  // stops ShowMessage comparing it.
  expected_.push_back({{std::move(title), "(any text)", style}, answer, true});
}

Form* HeadlessToolkit::activeForm() const { return shown_.empty() ? nullptr : shown_.back(); }

std::unique_ptr<FormView> HeadlessToolkit::CreateView(Form& form) {
  return std::make_unique<View>(*this, form);
}

void HeadlessToolkit::Run() {
  // An input may end the program or close the last form, so all three conditions are tested again
  // before the next one. Inputs left over stay queued for the destructor to report.
  while (!ended() && !inputs_.empty() && activeForm()) {
    Input in = std::move(inputs_.front());
    // Popped before Apply, because a handler may enter RunModal, which reads the same queue and
    // would otherwise play this input twice.
    inputs_.pop_front();
    Apply(in);
  }
}

void HeadlessToolkit::RunModal(Form& form) {
  // Waits for this form's own view to go, while Apply acts on the top-most form, which may be
  // another one opened above it.
  while (!ended() && form.shown()) {
    if (inputs_.empty()) {
      Fault("the script ran out while the modal form " + std::string(form.spec().name) +
            " was open; unloading it");
      // With no input left nothing scripted can close the form, so it is unloaded to let the
      // blocked caller return.
      form.Unload();
      return;
    }
    Input in = std::move(inputs_.front());
    inputs_.pop_front();
    Apply(in);
  }
}

BoxAnswer HeadlessToolkit::ShowMessage(std::string_view text, std::string_view title,
                                       BoxStyle style) {
  ShownBox shown{std::string(title), std::string(text), style};
  // Recorded before any comparison, so boxes() also holds unexpected and mismatched boxes.
  boxes_.push_back(shown);
  const std::string what = "title \"" + shown.title + "\", text \"" + shown.text + "\", style " +
                           std::string(NameOf(style));
  if (expected_.empty()) {
    Fault("unexpected message box: " + what);
    // Ok is answered even to a Yes/No box, so a caller testing for Yes sees neither of its two
    // buttons.
    return BoxAnswer::Ok;
  }
  // The expectation is used up even on a mismatch, and its answer is still given: a box with a
  // wrong text costs one fault, and the next box is compared with the next expectation.
  ExpectedBox e = std::move(expected_.front());
  expected_.pop_front();
  if (e.box.title != shown.title || (!e.anyText && e.box.text != shown.text) ||
      e.box.style != shown.style) {
    Fault("message box shown: " + what + "; expected: title \"" + e.box.title + "\", text \"" +
          e.box.text + "\", style " + std::string(NameOf(e.box.style)));
  }
  return e.answer;
}

Control* HeadlessToolkit::Find(Form& form, std::string_view name, int index, const char* action) {
  for (auto& c : form.controls()) {
    if (c->name() != name || c->index() != index) continue;
    // A control the user could not click is a fault, not a silent no-op. One that is both disabled
    // and hidden is reported as disabled.
    if (!c->enabled() || !c->visible()) {
      Fault(std::string(action) + ": " + std::string(name) + " is " +
            (c->enabled() ? "invisible" : "disabled") + " on " + std::string(form.spec().name));
      return nullptr;
    }
    return c.get();
  }
  Fault(std::string(action) + ": " + std::string(form.spec().name) + " has no control " +
        std::string(name) + (index == kNoIndex ? "" : "(" + std::to_string(index) + ")"));
  return nullptr;
}

Control* HeadlessToolkit::ClickInto(Form& form, const std::string& name, ControlKind kind,
                                    const char* action, const char* what) {
  // Looks up kNoIndex only, so Fill and Pick do not reach elements of an indexed group.
  Control* c = Find(form, name, kNoIndex, action);
  if (!c) return nullptr;
  if (c->kind() != kind) {
    Fault(std::string(action) + ": " + name + " is not " + what);
    return nullptr;
  }
  form.UserClick(*c);
  // A cancelled focus-leave check keeps the focus in the old text box; going on would change a
  // control the user never reached.
  if (form.focus() != c) {
    Fault(std::string(action) + ": the focus did not arrive in " + name);
    return nullptr;
  }
  return c;
}

void HeadlessToolkit::Apply(const Input& in) {
  Form* form = activeForm();
  if (!form) {
    Fault("input with no form shown");
    return;
  }
  using K = Input::Kind;
  switch (in.kind) {
    case K::Click:
      if (Control* c = Find(*form, in.name, in.index, "click")) form->UserClick(*c);
      return;
    case K::Type: {
      Control* f = form->focus();
      if (!f || f->kind() != ControlKind::TextBox) {
        Fault("type: the focus is not on a text box");
        return;
      }
      form->UserType(*f, in.text);
      return;
    }
    case K::Fill: {
      Control* box = ClickInto(*form, in.name, ControlKind::TextBox, "fill", "a text box");
      if (box) form->UserType(*box, in.text);
      return;
    }
    case K::Pick: {
      Control* list = ClickInto(*form, in.name, ControlKind::DropDownList, "pick", "a drop-down list");
      if (!list) return;
      // Checked after the click, against the entries the list has by then. With 3 entries, 0 to 2
      // pass; -1 is a fault too, since a user cannot pick "nothing".
      if (in.number < 0 || in.number >= static_cast<int>(list->items().size())) {
        Fault("pick: " + in.name + " has no entry " + std::to_string(in.number));
        return;
      }
      form->UserPick(*list, in.number);
      return;
    }
    case K::Tab:
      form->UserTab(TabDirection::Forwards);
      return;
    case K::ShiftTab:
      form->UserTab(TabDirection::Backwards);
      return;
    case K::Arrow:
      form->UserArrow(in.number);
      return;
    case K::Enter:
      form->UserEnter();
      return;
    case K::Escape:
      form->UserEscape();
      return;
    case K::Alt:
      if (!form->UserAccessKey(in.letter)) {
        Fault(std::string("alt: no enabled control of ") + std::string(form->spec().name) +
              " has the access key " + in.letter);
      }
      return;
    case K::CloseBox:
      form->UserCloseBox();
      return;
    case K::Inspect:
      if (in.inspect) in.inspect(*form);
      return;
  }
}

void HeadlessToolkit::Fault(const std::string& message) {
  if (onFault_) onFault_(message);
}

}  // namespace toolkit::headless
