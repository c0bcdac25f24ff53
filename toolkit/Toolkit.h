// The back end interface: what the form model needs of a real (or pretend) window
// system. A FormView mirrors one form on screen; the Toolkit runs event loops,
// shows message boxes and ends the program.
#pragma once

#include <memory>
#include <string_view>

namespace toolkit {

class Form;
class Control;

// Message box styles and answers, with the Win32 values.
namespace box {
constexpr int kOk = 0;                      // OK, no icon
constexpr int kYesNoQuestion = 36;          // Yes/No, question icon, Yes default
constexpr int kExclamation = 48;            // OK, exclamation icon
constexpr int kInformation = 64;            // OK, information icon
constexpr int kYesNoQuestionNoDefault = 292;  // Yes/No, question icon, No default
constexpr int kAnswerOk = 1;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;
}  // namespace box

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
  // Text lines joined with CR LF; returns the answer (box::kAnswer...).
  virtual int MessageBox(std::string_view text, std::string_view title, int style) = 0;

  // Ends the program: every event loop returns, no window shows again.
  virtual void End() { ended_ = true; }
  bool ended() const { return ended_; }

 private:
  bool ended_ = false;
};

}  // namespace toolkit
