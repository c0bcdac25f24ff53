// The sizes of a drop-down list: Windows counts the opened list in the control's
// height, and lets the opened list be wider than the field.
#pragma once

#include <string>
#include <vector>

#include "toolkit/win32/WinApi.h"

namespace toolkit::win32 {

// Sizes `combo`, whose field is `field` (client coordinates of its window), so
// that its opened list shows up to a dozen of `entries` in full width.
void SizeDropDown(HWND combo, const RECT& field, const std::vector<std::string>& entries,
                  HFONT font, UINT dpi);

}  // namespace toolkit::win32
