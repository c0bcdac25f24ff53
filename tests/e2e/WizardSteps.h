// The steps into and out of the buffer wizard that many scenarios take.
#pragma once

#include "tests/e2e/Program.h"

namespace e2e {

// The main window shows, and its button opens the wizard over it; true once the
// wizard takes input, its focus on the CPU list as it opens. The wizard is then
// the program's current window.
bool OpenWizard(Program& program);

// Once the wizard has closed: true when the main window takes input again with
// the focus back on the button that opened the wizard. The main window is then
// the program's current window.
bool BackInTheMainWindow(Program& program);

}  // namespace e2e
