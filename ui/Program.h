// The program from start to end, on whichever window toolkit it is given.
#pragma once

#include "config/SystemServices.h"
#include "toolkit/Toolkit.h"

namespace ui {

struct ProgramServices {
  config::ApplicationObject& app;
  config::DirectoryLookup& dir;
};

// Loads the main window (its load handling may end the program at once), shows it
// and runs events until the program ends. Returns the process exit code.
int RunProgram(toolkit::Toolkit& toolkit, ProgramServices services);

}  // namespace ui
