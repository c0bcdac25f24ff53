/*
 * Builds the main window on the stack, so it outlives the event loop.
 */
#include "ui/Program.h"

#include "ui/frmMain.h"

namespace ui {

int RunProgram(toolkit::Toolkit& toolkit, ProgramServices services) {
  frmMain main(toolkit, services);
  main.form().Show();
  if (!toolkit.ended()) toolkit.Run();
  return 0;
}

}  // namespace ui
