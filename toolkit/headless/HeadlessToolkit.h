// A back end without a screen: forms live in memory, the user is a script of
// inputs, message boxes are answered from a list of expected ones. Everything is
// deterministic, so tests of the windows' handlers can run anywhere.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Form.h"
#include "toolkit/Toolkit.h"

namespace toolkit::headless {

// One scripted user action, applied to the active form.
struct Input {
  enum class Kind { Click, Type, Fill, Pick, Tab, ShiftTab, Arrow, Enter, Escape, Alt, CloseBox, Inspect };
  Kind kind;
  std::string name;
  int index = kNoIndex;
  std::string text;
  int number = 0;  // list entry, arrow step
  char letter = 0;
  std::function<void(Form&)> inspect;
};

namespace input {
Input Click(std::string_view name, int index = kNoIndex);
Input Type(std::string text);                          // replaces the focused text box's contents
Input Fill(std::string_view name, std::string text);   // Click on the text box, then Type
Input Pick(std::string_view list, int entry);          // Click on the list, then choose
Input Tab();
Input ShiftTab();
Input Arrow(int step);
Input Enter();
Input Escape();
Input Alt(char letter);
Input CloseBox();
Input Inspect(std::function<void(Form&)> f);  // runs f on the active form at that point
}  // namespace input

struct ShownBox {
  std::string title, text;
  BoxStyle style;
};

// The style's name as the scripts write it ("Exclamation"), for fault messages.
std::string_view NameOf(BoxStyle style);

class HeadlessToolkit : public Toolkit {
 public:
  // onFault reports a test failure (tests pass a lambda calling ADD_FAILURE()).
  explicit HeadlessToolkit(std::function<void(const std::string&)> onFault);
  ~HeadlessToolkit() override;  // an expected box never shown, or input never used, is a fault

  void Script(std::vector<Input> inputs);  // appended to the queue
  // The next message box must have this title, text and style; it is answered with answer.
  void ExpectBox(std::string title, std::string text, BoxStyle style, BoxAnswer answer = BoxAnswer::Ok);
  // The same for a box whose text the test reads afterwards from boxes().
  void ExpectBoxOfAnyText(std::string title, BoxStyle style, BoxAnswer answer = BoxAnswer::Ok);
  const std::vector<ShownBox>& boxes() const { return boxes_; }
  Form* activeForm() const;  // the top-most shown form (a modal dialog over the main window)
  size_t pendingInputs() const { return inputs_.size(); }

  std::unique_ptr<FormView> CreateView(Form& form) override;
  void RunModal(Form& form) override;
  void Run() override;
  BoxAnswer ShowMessage(std::string_view text, std::string_view title, BoxStyle style) override;

 private:
  class View;
  struct ExpectedBox {
    ShownBox box;
    BoxAnswer answer;
    bool anyText = false;
  };

  void Apply(const Input& in);
  Control* Find(Form& form, std::string_view name, int index, const char* action);
  // Clicks the control, which must be of that kind, and answers it once the
  // focus has arrived there; a fault and nothing otherwise.
  Control* ClickInto(Form& form, const std::string& name, ControlKind kind, const char* action,
                     const char* what);
  void Fault(const std::string& message);

  std::function<void(const std::string&)> onFault_;
  std::deque<Input> inputs_;
  std::deque<ExpectedBox> expected_;
  std::vector<ShownBox> boxes_;
  std::vector<Form*> shown_;  // in the order the views were created
};

}  // namespace toolkit::headless
