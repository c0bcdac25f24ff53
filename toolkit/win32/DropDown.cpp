/*
 * Computes a combo box's full height from its field and item heights, then the opened list's width
 * from the longest entry as measured in the given font. Both rest on the entry count, capped at
 * twelve rows.
 */
#include "toolkit/win32/DropDown.h"

#include <algorithm>

#include "platform/win/WideText.h"
#include "toolkit/win32/Dpi.h"

namespace toolkit::win32 {
namespace {

constexpr int kMaxVisibleItems = 12;

int WidestEntry(HWND combo, const std::vector<std::string>& entries, HFONT font) {
  HDC dc = GetDC(combo);
  // A DC from GetDC starts with the system font, so without this the widths would be measured in
  // the wrong face.
  HGDIOBJ old = SelectObject(dc, font);
  int widest = 0;
  for (const std::string& entry : entries) {
    const std::wstring text = platform::win::Widen(entry);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    widest = std::max<int>(widest, size.cx);
  }
  SelectObject(dc, old);
  ReleaseDC(combo, dc);
  return widest;
}

}  // namespace

void SizeDropDown(HWND combo, const RECT& field, const std::vector<std::string>& entries,
                  HFONT font, UINT dpi) {
  const int fieldHeight =
      static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  const int item = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  // An empty list still gets one row; 30 entries get 12.
  const int rows = std::clamp(static_cast<int>(entries.size()), 1, kMaxVisibleItems);
  // With a 21 pixel field, a field height of 15 and four items of 16, this gives max(21, 23) + 64
  // + 2 = 89.
  const int height = std::max<int>(field.bottom - field.top, fieldHeight + 8) + rows * item + 2;
  SetWindowPos(combo, nullptr, 0, 0, field.right - field.left, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  // The list's border, the margins of its items and, with more entries than
  // rows, its scroll bar.
  int margins = 2 * dpi::SystemMetric(SM_CXEDGE, dpi) + MulDiv(8, static_cast<int>(dpi), 96);
  if (static_cast<int>(entries.size()) > kMaxVisibleItems)
    margins += dpi::SystemMetric(SM_CXVSCROLL, dpi);
  const int width = std::max<int>(field.right - field.left, WidestEntry(combo, entries, font) + margins);
  SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

}  // namespace toolkit::win32
