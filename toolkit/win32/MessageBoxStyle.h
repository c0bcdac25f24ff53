// The Win32 meaning of the toolkit's message box styles and answers: the style
// bits MessageBoxW takes and the button IDs it returns.
#pragma once

#include "toolkit/Toolkit.h"
#include "toolkit/win32/WinApi.h"

namespace toolkit::win32 {

// MB_ bits: 0 (OK), 36 (Yes/No, question), 292 (the same, No the default),
// 48 (OK, exclamation), 64 (OK, information).
UINT Win32Style(BoxStyle style);

// IDOK 1, IDYES 6, IDNO 7. Anything else (0: the box could not be shown)
// answers as Enter would have: with the style's default button.
BoxAnswer AnswerOf(int buttonId, BoxStyle style);

}  // namespace toolkit::win32
