// The back end interface: what the form model needs of a real (or pretend) window
// system. A FormView mirrors one form on screen; the Toolkit runs event loops,
// shows message boxes and ends the program.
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

class FormView {
 public:
  virtual ~FormView() = default;
  // A control's state changed from the model's side: text, value, enabled,
  // visible, items or list selection.
  virtual void ControlChanged(const Control& c) = 0;
  // The model moved the focus.
  virtual void FocusChanged(const Control* c) = 0;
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
