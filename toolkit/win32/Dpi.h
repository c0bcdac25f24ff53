// The screen's DPI and the sizes that depend on it. Windows 10 (1607) measures
// them per window and monitor; older versions have one system DPI, read from the
// screen, and the plain metrics functions already give its sizes. The newer
// functions are looked up when first needed, so that the program starts on
// Windows 7 SP1 too.
//
// Setting ROZAZIDI_TEST_OLD_DPI_API (to anything) before the program starts
// hides the newer functions, so that the older way can be tried on a newer system.
#pragma once

#include "toolkit/win32/WinApi.h"

namespace toolkit::win32::dpi {

// The DPI a window is drawn at; without a window, the system's. Never 0.
UINT Of(HWND window);

// The window rectangle that holds `client` with the frame of `style` at `dpi`.
void AdjustFrame(RECT& client, DWORD style, DWORD exStyle, UINT dpi);

// A GetSystemMetrics value at `dpi`.
int SystemMetric(int index, UINT dpi);

// Whether the per-window functions are in use (false on Windows before 10 1607,
// or when hidden for a test).
bool PerWindow();

}  // namespace toolkit::win32::dpi
