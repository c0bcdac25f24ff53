/*
 * Creates one tool tip control and fills it with tools of both kinds; tips for areas work only
 * while the window passes its messages to Relay. The last set of areas is kept so that SetAreas
 * can tell a mere move from a change of tools. If the control could not be created, the methods
 * that use it do nothing.
 */
#include "toolkit/win32/ToolTips.h"

#include <utility>

namespace toolkit::win32 {
namespace {

// The messages a tool tip control that subclasses the window takes.
bool Relays(UINT msg) {
  switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return true;
    default:
      return false;
  }
}

}  // namespace

ToolTips::ToolTips(HWND window, int maxWidth) : window_(window) {
  tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                          WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  SetMaxWidth(maxWidth);
}

void ToolTips::SetMaxWidth(int pixels) {
  // Also what lets a tip hold several lines.
  if (tips_) SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, pixels);
}

void ToolTips::AddOwn(HWND control, const std::wstring& text) {
  if (!tips_ || text.empty()) return;
  std::wstring buffer = text;  // the control copies it
  TTTOOLINFOW own{};
  own.cbSize = sizeof own;
  // TTF_IDISHWND makes uId a window handle instead of a number; TTF_SUBCLASS lets the tip control
  // see that window's mouse messages without Relay.
  own.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  own.hwnd = window_;
  own.uId = reinterpret_cast<UINT_PTR>(control);
  own.lpszText = buffer.data();
  SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&own));
}

void ToolTips::Relay(UINT msg, WPARAM wp, LPARAM lp) {
  if (!tips_ || areas_.empty() || !Relays(msg)) return;
  MSG relayed{};
  relayed.hwnd = window_;
  relayed.message = msg;
  relayed.wParam = wp;
  relayed.lParam = lp;
  // Time and position are those of the message last taken from the queue, so Relay has to run
  // while that message is being handled.
  relayed.time = static_cast<DWORD>(GetMessageTime());
  const DWORD pos = GetMessagePos();
  // The casts to short keep the sign: 0xFFF6 reads as -10 on a monitor left of the primary one,
  // not as 65526.
  relayed.pt = POINT{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
  SendMessageW(tips_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

TTTOOLINFOW ToolTips::AreaTool(const Area& area) const {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = 0;  // the window relays its mouse messages
  tool.hwnd = window_;
  tool.uId = area.id;
  tool.rect = area.rect;
  return tool;
}

void ToolTips::SetAreas(std::vector<Area> areas) {
  if (!tips_) return;
  // Rectangles are left out of the comparison, since they can be updated in place. The order
  // counts: two swapped areas are a change.
  auto sameTools = [&] {
    if (areas.size() != areas_.size()) return false;
    for (size_t i = 0; i < areas.size(); ++i)
      if (areas[i].id != areas_[i].id || areas[i].text != areas_[i].text) return false;
    return true;
  };
  if (sameTools()) {
    for (const Area& area : areas) {
      TTTOOLINFOW tool = AreaTool(area);
      SendMessageW(tips_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  } else {
    // Where areas overlap, the tool added first is found first: add them anew,
    // in their order.
    for (const Area& old : areas_) {
      // A tool is found by its window and id, so areas_ must still hold the old list here.
      TTTOOLINFOW tool = AreaTool(old);
      SendMessageW(tips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    for (Area& area : areas) {
      TTTOOLINFOW tool = AreaTool(area);
      tool.lpszText = area.text.data();
      SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
  areas_ = std::move(areas);
}

}  // namespace toolkit::win32
