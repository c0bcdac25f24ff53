#include "tests/e2e/RealInput.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/Waiting.h"

namespace e2e {

namespace {

// A mouse event at a point of the screen, in the absolute units of the virtual desktop.
INPUT MouseAt(ScreenPoint p, DWORD buttonFlags) {
  const int x0 = GetSystemMetrics(SM_XVIRTUALSCREEN), y0 = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  // Rounded up, so that scaling back to pixels lands on the pixel itself.
  in.mi.dx = static_cast<LONG>(((p.x - x0) * 65536LL + w - 1) / w);
  in.mi.dy = static_cast<LONG>(((p.y - y0) * 65536LL + h - 1) / h);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK | buttonFlags;
  return in;
}

}  // namespace

// Moves the pointer with an absolute input event and waits until the system
// has it there: a tool tip or an opened list follows the pointer.
void MovePointer(ScreenPoint p) {
  INPUT in = MouseAt(p, 0);
  auto there = [&] {
    POINT now{};
    GetCursorPos(&now);
    return now.x == p.x && now.y == p.y;
  };
  for (int attempt = 0; attempt < 3; ++attempt) {
    SendInput(1, &in, sizeof in);
    if (WaitUntil(there, 1000)) {
      // A slow program can still pull the pointer back (see ClickScreen): once
      // the window under it has handled what reached it, the pointer stays.
      WaitUntilIdle(WindowFromPoint(POINT{p.x, p.y}));
      if (there()) return;
    }
  }
  ADD_FAILURE() << "the pointer does not reach " << p.x << "," << p.y;
}

// The press and the release carry the point themselves. The pointer can still be
// pulled back for a moment to where it was before: a program that is slow passes
// on the X server's word of an earlier pointer position (a window of its own
// opened under the pointer) only after the next move, and a button event without
// a point of its own then lands there, on whatever the new window holds at that
// place (seen on two cores under load: a click meant for the wizard's hours went
// to the option lying where the wizard button had been clicked).
void ClickScreen(ScreenPoint p, MouseButton button) {
  MovePointer(p);
  const bool left = button == MouseButton::Left;
  INPUT in[2] = {MouseAt(p, left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN),
                 MouseAt(p, left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP)};
  SendInput(2, in, sizeof in[0]);
}

void ClickCentreOf(void* hwnd, MouseButton button) {
  RECT r{};
  GetWindowRect(static_cast<HWND>(hwnd), &r);
  ClickScreen(ScreenPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, button);
}

namespace {
void SendKey(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof in);
}
}  // namespace

void PressKey(unsigned short vk, unsigned short modifier) {
  if (modifier) SendKey(modifier, false);
  SendKey(vk, false);
  SendKey(vk, true);
  if (modifier) SendKey(modifier, true);
}

}  // namespace e2e
