// The rule every back end keeps for a text box's focus-leave check (Toolkit.h):
// input that would move the focus out of the box reaches the model before the
// system acts on it, and when the check cancels, the whole action is dropped.
// One table of ways out of the box and one set of expectations; each back end's
// test supplies a Driver that takes those ways with input of its own kind:
// scripted on the headless back end, real mouse and keys on the Win32 one.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/toolkit/FormState.h"
#include "toolkit/Form.h"

namespace toolkit::contract {

// The form: two text boxes with labels, an option group in a frame, a check box,
// a drop-down list, a default and a cancel button. txtName is the checked box
// and holds the focus when the window opens.
const FormSpec& ContractFormSpec();
constexpr std::string_view kRefusal = "@がないにゅ。";
constexpr std::string_view kRefusalTitle = "違うにゅ";
constexpr std::string_view kAcceptedName = "mimi@example.jp";
constexpr std::string_view kRefusedName = "mimi";  // no "@": the check refuses it

// A way out of txtName, as the user takes it.
struct Way {
  enum class Kind { Click, Tab, ShiftTab, AccessKey, Enter };
  Kind kind;
  std::string_view control = {};  // Click: the control clicked
  int index = kNoIndex;
  char key = 0;  // AccessKey: the letter, pressed with Alt
};

struct LeaveCase {
  const char* what;
  Way way;
  std::vector<std::string> effect;  // the handlers the action runs once the check allows it
  const char* focus;                // where the focus ends once allowed
};

// Clicks on each kind of control, Tab both ways, access keys of each kind, Enter.
std::vector<LeaveCase> LeaveCases();

// The form with its handlers: the check of txtName logs "check txtName" and
// refuses a text without "@" with a message box (kRefusal, exclamation); click
// handlers log the control ("cmdOk", "optKind(1)", "chkMore=1").
class ContractForm {
 public:
  // txtName opens holding kRefusedName or kAcceptedName.
  ContractForm(Toolkit& toolkit, bool refuse);
  Form form;
  std::vector<std::string> log;
  int boxes = 0;
  // How many entries log holds, for a driver on another thread to wait on.
  std::atomic<std::size_t> logged{0};
  // Where the window system has the focus, asked by the check each time it runs
  // (a back end with a window system sets it): "before the native input goes
  // through" means the focus has not left the box yet.
  std::function<std::string()> nativeFocus;
  std::vector<std::string> nativeFocusAtChecks;
};

// What one run left behind.
struct Outcome {
  std::vector<std::string> log;
  int boxes = 0;
  std::vector<testing::ControlState> opened;  // every control once the window showed
  std::vector<testing::ControlState> after;   // and once the way was taken
  std::string focus;                       // the model's
  std::optional<std::string> nativeFocus;  // the window system's, where the back end has one
  std::vector<std::string> nativeFocusAtChecks;  // ContractForm's, where the back end has one
  // txtName's selection (start, end) before and after the way, where the back end has one.
  std::optional<std::pair<int, int>> selectionBefore, selectionAfter;
};

class Driver {
 public:
  virtual ~Driver() = default;
  // Shows a fresh ContractForm, takes the way, answers a refusal's box with OK,
  // and reports what happened. awaited: the entries the way should log, which
  // a driver whose input arrives on its own time waits for (with a deadline)
  // before it looks; more or other entries still show in the outcome.
  virtual Outcome Run(const Way& way, bool refuse, std::size_t awaited) = 0;
};

// Every case, refused and allowed, with the same expectations for every back end.
void CheckFocusLeaveContract(Driver& driver);

}  // namespace toolkit::contract
