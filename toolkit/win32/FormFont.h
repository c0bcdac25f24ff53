// The one font of a form's window: the designed face when it is installed,
// otherwise an installed Japanese UI font, so that Japanese captions never fall
// back to a fixed-pitch face. A fallback face is wider or narrower than the
// designed one, so its size is chosen to let every caption fit the room its
// control gives it.
//
// Setting ROZAZIDI_TEST_FALLBACK_FACE to an installed face before the program
// starts treats the designed face as missing and falls back to that one, so that
// tests can try each fallback.
#pragma once

#include <string>
#include <vector>

#include "toolkit/FormSpec.h"
#include "toolkit/win32/WinApi.h"

namespace toolkit::win32 {

struct FaceChoice {
  std::wstring face;
  bool fallback;  // the designed face is not installed
};

// The face the font will use: the designed one, or the first installed fallback.
FaceChoice ChooseFace(const FontSpec& font);

// A caption and the room its control has for it, in pixels.
struct CaptionRoom {
  std::wstring text;  // with "&" access-key marks
  int width;
  int height;
  bool wraps;  // may take several lines; else it must fit on one
};

// Whether the caption, drawn with the font selected into `dc`, fits its room.
bool Fits(HDC dc, const CaptionRoom& room);

// The form's font at a DPI (points scaled to pixels); a fallback face is made
// smaller where the captions need it. The caller owns the font.
HFONT CreateFormFont(const FontSpec& font, UINT dpi, const std::vector<CaptionRoom>& captions);

}  // namespace toolkit::win32
