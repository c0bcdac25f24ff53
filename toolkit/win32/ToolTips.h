// The tool tips of one form window: one tool tip control, owned by the window,
// with two kinds of tool. A control that takes the mouse shows its own tip (a
// tool that is the control). Where the mouse goes through to the window instead
// (labels and frames answer WM_NCHITTEST with HTTRANSPARENT; disabled controls
// get no mouse input), a tool on the window covering the control's rectangle
// shows the tip. The window's procedure hands its mouse messages on (Relay)
// rather than the tool tip control subclassing the window: every message
// through a common-controls subclass looks its data up in the window's
// properties, which under Wine is a round trip to the server.
#pragma once

#include <string>
#include <vector>

#include "toolkit/win32/WinApi.h"

namespace toolkit::win32 {

class ToolTips {
 public:
  // An area of the window with a tip; `id` names it among the window's areas.
  struct Area {
    UINT_PTR id;
    RECT rect;  // client coordinates of the window
    std::wstring text;
  };

  // The tips of `window`, at most `maxWidth` pixels wide (longer tips wrap).
  ToolTips(HWND window, int maxWidth);
  ToolTips(const ToolTips&) = delete;
  ToolTips& operator=(const ToolTips&) = delete;

  void AddOwn(HWND control, const std::wstring& text);
  // The window's areas, in the order they win where they overlap (a frame
  // covers the controls it holds: the controls come first).
  void SetAreas(std::vector<Area> areas);
  void SetMaxWidth(int pixels);
  // A message the window got: its mouse moves and clicks, for the tips of its areas.
  void Relay(UINT msg, WPARAM wp, LPARAM lp);

  HWND hwnd() const { return tips_; }

 private:
  TTTOOLINFOW AreaTool(const Area& area) const;

  HWND window_;
  HWND tips_ = nullptr;  // destroyed with the window that owns it
  std::vector<Area> areas_;
};

}  // namespace toolkit::win32
