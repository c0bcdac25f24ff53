// The back end interface: what the form model needs of a real (or pretend) window
// system. A FormView mirrors one form on screen; the Toolkit runs event loops,
// shows message boxes and ends the program.
//
// The rule every back end keeps, so that a text box's focus-leave check works the
// same on each (tests/toolkit/FocusContract.h holds it to that, on each one):
//  - Input that can move the focus away from a text box reaches the model before
//    the system acts on it. A click on another control goes through
//    Form::UserMoveFocus, and the native click goes on only when that answers
//    true; Tab, arrows in an option group, access keys and Enter go to UserTab,
//    UserArrow, UserAccessKey and UserEnter, which do all there is to do, and the
//    native key is dropped.
//  - When the check cancels, the action is dropped whole: no click handler runs,
//    no option, tick or text changes, the focus stays in the text box, and the
//    view is told FocusChanged(box, FocusCause::Refused) so that it can take the
//    focus back from the check's message box.
//  - A move the back end could not ask about first it reports with
//    Form::FocusArrived once it has happened: the check runs then, and a refusal
//    sends the focus back.
#pragma once

#include <memory>
#include <string_view>

namespace toolkit {

class Form;
class Control;

// What a message box offers: its buttons, its icon and the button Enter presses.
enum class BoxStyle {
  Ok,                      // OK, no icon
  YesNoQuestion,           // Yes/No, question icon, Yes default
  YesNoQuestionDefaultNo,  // Yes/No, question icon, No default
  Exclamation,             // OK, exclamation icon
  Information,             // OK, information icon
};

// The button that closed a message box.
enum class BoxAnswer { Ok, Yes, No };

// Why the model moved the focus: a view does what the system does for each way
// in (Windows selects the whole text of a text box reached by keyboard or that a
// window opens with, and leaves it alone otherwise).
enum class FocusCause {
  Opening,   // the window shows, the focus on its first control
  Code,      // the window's code moved it, or it passed on from a control disabled or hidden
  Keyboard,  // Tab, an arrow key in an option group, an access key
  Pointer,   // a click
  Refused,   // a focus-leave check refused a move: the focus stays in its text box
};

class FormView {
 public:
  virtual ~FormView() = default;
  // A control's state changed from the model's side: text, value, enabled,
  // visible, items or list selection.
  virtual void ControlChanged(const Control& c) = 0;
  // The model moved the focus (to nothing when no control can take it).
  virtual void FocusChanged(const Control* c, FocusCause cause) = 0;
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // Creates and shows the window of a form.
  virtual std::unique_ptr<FormView> CreateView(Form& form) = 0;
  // Runs events until the form is unloaded or the program ends; the other
  // windows take no input meanwhile.
  virtual void RunModal(Form& form) = 0;
  // Runs events until the program ends.
  virtual void Run() = 0;
  // Shows a modal message box over the active window and waits for the answer.
  // The text's lines are joined with CR LF.
  virtual BoxAnswer ShowMessage(std::string_view text, std::string_view title, BoxStyle style) = 0;

  // Ends the program: every event loop returns, no window shows again.
  virtual void End() { ended_ = true; }
  bool ended() const { return ended_; }

 private:
  bool ended_ = false;
};

}  // namespace toolkit
