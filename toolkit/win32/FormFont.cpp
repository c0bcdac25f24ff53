#include "toolkit/win32/FormFont.h"

#include <algorithm>
#include <cmath>

#include "platform/win/WideText.h"

namespace toolkit::win32 {
namespace {

using platform::win::Widen;

// Japanese UI faces, best first; the IPA and VL fonts are what a bare Wine has.
constexpr const wchar_t* kFallbackFaces[] = {
    L"MS PGothic",   L"Meiryo UI",  L"Yu Gothic UI", L"MS UI Gothic",
    L"IPA Pゴシック", L"IPAPGothic", L"VL Pゴシック",  L"VL PGothic",
};

// A fallback never gets smaller than this share of the designed size: below it
// Japanese text stops being readable, and a caption clipped is the lesser harm.
constexpr int kSmallestPercent = 70;

int CALLBACK CountFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return 0;  // one is enough
}

bool FaceInstalled(HDC dc, const std::wstring& face) {
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  face.copy(query.lfFaceName, face.size());
  int count = 0;
  EnumFontFamiliesExW(dc, &query, CountFace, reinterpret_cast<LPARAM>(&count), 0);
  return count > 0;
}

int CALLBACK TakeFirstHorizontal(const LOGFONTW* font, const TEXTMETRICW*, DWORD,
                                 LPARAM face) {
  if (font->lfFaceName[0] == L'@') return 1;  // vertical-writing variant
  *reinterpret_cast<std::wstring*>(face) = font->lfFaceName;
  return 0;
}

std::wstring AnyShiftJisFace(HDC dc) {
  LOGFONTW query{};
  query.lfCharSet = SHIFTJIS_CHARSET;
  std::wstring face;
  EnumFontFamiliesExW(dc, &query, TakeFirstHorizontal, reinterpret_cast<LPARAM>(&face), 0);
  return face;
}

std::wstring TestFallbackFace() {
  wchar_t face[LF_FACESIZE] = {};
  const DWORD n = GetEnvironmentVariableW(L"ROZAZIDI_TEST_FALLBACK_FACE", face, LF_FACESIZE);
  return n > 0 && n < LF_FACESIZE ? std::wstring(face, n) : std::wstring();
}

FaceChoice FindFace(const std::wstring& designed) {
  HDC dc = GetDC(nullptr);
  FaceChoice choice{designed, false};
  const std::wstring forced = TestFallbackFace();
  if (!forced.empty() && FaceInstalled(dc, forced)) {
    choice = {forced, true};
  } else if (!FaceInstalled(dc, designed)) {
    choice.fallback = true;
    choice.face.clear();
    for (const wchar_t* face : kFallbackFaces) {
      if (FaceInstalled(dc, face)) {
        choice.face = face;
        break;
      }
    }
    if (choice.face.empty()) choice.face = AnyShiftJisFace(dc);
    if (choice.face.empty()) choice.face = designed;  // let the font mapper decide
  }
  ReleaseDC(nullptr, dc);
  return choice;
}

HFONT CreateFace(const FontSpec& font, const std::wstring& face, int pixels) {
  return CreateFontW(-pixels, 0, 0, 0, font.weight, FALSE, FALSE, FALSE,
                     static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

// How much of its one line a caption needs (over 1: more than it has); 0 for
// a caption that fits.
double Overflow(HDC dc, const CaptionRoom& room) {
  if (Fits(dc, room)) return 0;
  if (room.wraps) return 1.0 + 1.0 / 16;  // shrink step by step
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, room.text.c_str(), static_cast<int>(room.text.size()), &r,
            DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  return room.width > 0 ? static_cast<double>(r.right) / room.width : 2.0;
}

// The largest overflow among the captions with this font; 0 when all fit.
double WorstOverflow(HDC dc, HFONT font, const std::vector<CaptionRoom>& captions) {
  HGDIOBJ old = SelectObject(dc, font);
  double worst = 0;
  for (const CaptionRoom& room : captions) worst = std::max(worst, Overflow(dc, room));
  SelectObject(dc, old);
  return worst;
}

}  // namespace

FaceChoice ChooseFace(const FontSpec& font) {
  // The installed fonts do not change while the program runs: every window
  // after the first takes the face found for it.
  static std::wstring lastDesigned;
  static FaceChoice lastChoice;
  static bool known = false;
  const std::wstring designed = Widen(font.face);
  if (!known || designed != lastDesigned) {
    lastChoice = FindFace(designed);
    lastDesigned = designed;
    known = true;
  }
  return lastChoice;
}

bool Fits(HDC dc, const CaptionRoom& room) {
  RECT r{0, 0, room.wraps ? room.width : 0, 0};
  const UINT lines = room.wraps ? DT_WORDBREAK : DT_SINGLELINE;
  DrawTextW(dc, room.text.c_str(), static_cast<int>(room.text.size()), &r,
            DT_CALCRECT | DT_EXPANDTABS | lines);
  return r.right <= room.width && r.bottom <= room.height;
}

HFONT CreateFormFont(const FontSpec& font, UINT dpi, const std::vector<CaptionRoom>& captions) {
  const FaceChoice choice = ChooseFace(font);
  const int tenthsOfPoint = static_cast<int>(std::lround(font.points * 10));
  const int designed = MulDiv(tenthsOfPoint, static_cast<int>(dpi), 720);
  HFONT made = CreateFace(font, choice.face, designed);
  // The designed face is what the layout was made for.
  if (!choice.fallback || captions.empty() || !made) return made;

  HDC dc = GetDC(nullptr);
  const int smallest = std::max(1, designed * kSmallestPercent / 100);
  int pixels = designed;
  double overflow = WorstOverflow(dc, made, captions);
  while (overflow > 0 && pixels > smallest) {
    // Text widths scale with the height, about: go there at once, then step.
    const int guess = static_cast<int>(std::floor(pixels / overflow));
    pixels = std::max(smallest, std::min(pixels - 1, guess));
    DeleteObject(made);
    made = CreateFace(font, choice.face, pixels);
    overflow = WorstOverflow(dc, made, captions);
  }
  ReleaseDC(nullptr, dc);
  return made;
}

}  // namespace toolkit::win32
