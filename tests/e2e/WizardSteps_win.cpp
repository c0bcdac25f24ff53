/*
 * Moves between the main window and the buffer wizard by waiting for the window, then the focus; a
 * wait that fails ends the sequence with false.
 */
#include "tests/e2e/WizardSteps.h"

#include "tests/e2e/MainWindowIds.h"

namespace e2e {

bool OpenWizard(Program& program) {
  if (!program.WaitWindow(kMainCaption)) return false;
  program.Click(main_window::kCmdBufWiz);
  if (!program.WaitWindow(kWizardCaption)) return false;
  return WaitUntil([&] { return program.FocusedId() == wizard::kCboCpu; });
}

bool BackInTheMainWindow(Program& program) {
  // Asked anew on each poll until the wizard is gone.
  if (!WaitUntil([&] { return program.ShownWindow(kWizardCaption) == nullptr; })) return false;
  if (!program.WaitWindow(kMainCaption)) return false;
  return WaitUntil([&] { return program.FocusedId() == main_window::kCmdBufWiz; });
}

}  // namespace e2e
