// The controls of the two windows by ID (1000 + tab index), as the scenarios
// use them.
#pragma once

#include "toolkit/win32/ControlIds.h"

namespace e2e::main_window {
using toolkit::win32::ControlId;
constexpr int kTxtId = ControlId(1);
constexpr int kOptProject[] = {ControlId(3), ControlId(4), ControlId(5), ControlId(6)};
constexpr int kOptNetwork[] = {ControlId(8), ControlId(9)};
constexpr int kCmdNetwork = ControlId(10);
constexpr int kCmdBufWiz = ControlId(11);
constexpr int kCmdAbout = ControlId(13);  // cmdMain 2
constexpr int kCmdWrite = ControlId(14);  // cmdMain 0
constexpr int kCmdQuit = ControlId(15);   // cmdMain 1
constexpr int kChkExpert = ControlId(16);
}  // namespace e2e::main_window

namespace e2e::wizard {
using toolkit::win32::ControlId;
constexpr int kCboCpu = ControlId(1);
constexpr int kTxtCpu = ControlId(2);
constexpr int kTxtWorking = ControlId(5);
constexpr int kOk = ControlId(10);
constexpr int kCancel = ControlId(11);
}  // namespace e2e::wizard
