// Control identifiers of the Win32 windows. Every control of a form gets
// 1000 + its tab index as its dialog-control ID (GetDlgCtrlID), so that tools
// driving the program from outside, such as the end-to-end tests, can find a
// control by the position it has in the window's design.
#pragma once

namespace toolkit::win32 {

constexpr int kControlIdBase = 1000;

constexpr int ControlId(int tabIndex) { return kControlIdBase + tabIndex; }

}  // namespace toolkit::win32
