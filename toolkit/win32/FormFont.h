// The one font of a form's window: the designed face when it is installed,
// otherwise an installed Japanese UI font, so that Japanese captions never fall
// back to a fixed-pitch face.
#pragma once

#include <windows.h>

#include <string>

#include "toolkit/FormSpec.h"

namespace toolkit::win32 {

// The face the font will use: the designed one, or the first installed fallback.
std::wstring ChooseFace(const FontSpec& font);

// The form's font at a DPI (points scaled to pixels); the caller owns it.
HFONT CreateFormFont(const FontSpec& font, UINT dpi);

}  // namespace toolkit::win32
