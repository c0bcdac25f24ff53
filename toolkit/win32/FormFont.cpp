#include "toolkit/win32/FormFont.h"

#include <cmath>

#include "toolkit/win32/WideText.h"

namespace toolkit::win32 {
namespace {

// Japanese UI faces, best first; the IPA fonts are what a bare Wine has.
constexpr const wchar_t* kFallbackFaces[] = {
    L"MS PGothic", L"Meiryo UI",     L"Yu Gothic UI", L"MS UI Gothic",
    L"IPA Pゴシック", L"IPAPGothic",
};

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

}  // namespace

std::wstring ChooseFace(const FontSpec& font) {
  // The installed fonts do not change while the program runs: every window
  // after the first takes the face found for it.
  static std::wstring lastDesigned, lastChosen;
  static bool known = false;
  const std::wstring designed = Widen(font.face);
  if (known && designed == lastDesigned) return lastChosen;
  HDC dc = GetDC(nullptr);
  std::wstring chosen;
  if (FaceInstalled(dc, designed)) {
    chosen = designed;
  } else {
    for (const wchar_t* face : kFallbackFaces) {
      if (FaceInstalled(dc, face)) {
        chosen = face;
        break;
      }
    }
    if (chosen.empty()) chosen = AnyShiftJisFace(dc);
    if (chosen.empty()) chosen = designed;  // let the font mapper decide
  }
  ReleaseDC(nullptr, dc);
  lastDesigned = designed;
  lastChosen = chosen;
  known = true;
  return chosen;
}

HFONT CreateFormFont(const FontSpec& font, UINT dpi) {
  const std::wstring face = ChooseFace(font);
  const int tenthsOfPoint = static_cast<int>(std::lround(font.points * 10));
  return CreateFontW(-MulDiv(tenthsOfPoint, static_cast<int>(dpi), 720), 0, 0, 0, font.weight,
                     FALSE, FALSE, FALSE, static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     face.c_str());
}

}  // namespace toolkit::win32
