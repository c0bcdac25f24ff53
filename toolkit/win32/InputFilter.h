// Input that can move the focus is decided by the form model before Windows
// sees it: a click on another control, a right click into another text box
// (whose context menu takes the focus), Tab, arrows in an option group, access
// keys, Enter and Esc. This is what lets a text box's focus-leave check keep the
// focus and swallow the click or key that would have moved it.
#pragma once

#include "toolkit/win32/WinApi.h"

namespace toolkit::win32 {

class OpenWindows;

// Hands a queued message to the model when it is such input; true when the
// message is used up and must not be dispatched.
bool HandleBeforeDispatch(OpenWindows& windows, const MSG& msg);

}  // namespace toolkit::win32
