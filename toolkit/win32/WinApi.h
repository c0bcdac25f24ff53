// The Windows headers as this back end uses them: Windows 10 declarations (the
// per-monitor DPI functions), the common controls, and no MessageBox macro, which
// would rename Toolkit::MessageBox.
#pragma once

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#endif
#include <windows.h>
#include <commctrl.h>

#undef MessageBox
