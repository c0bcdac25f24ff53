// Every line of every message box the program shows stays one line on the
// screen: see MessageLinesFit_win.cpp.
#pragma once

#include <string>

namespace toolkit_test {

// Checks every box at the DPI this process runs at, in the system's message
// font and in that font with `fallbackFace` in its place. With `screenshots`,
// each box is also shown for real, checked as shown and photographed.
void ExpectMessageLinesFit(int dpi, const std::wstring& fallbackFace, bool screenshots);

}  // namespace toolkit_test
