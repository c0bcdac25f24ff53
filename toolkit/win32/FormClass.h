// The window class of every form window, registered once.
#pragma once

#include "toolkit/win32/WinApi.h"

namespace toolkit::win32 {

// The class's name; `procedure` serves all its windows.
const wchar_t* FormClass(WNDPROC procedure);

}  // namespace toolkit::win32
