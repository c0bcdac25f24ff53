// Real mouse and keyboard input, as a user's hand gives it.
#pragma once

namespace e2e {

struct ScreenPoint {
  long x;
  long y;
};

// Moves the pointer there and waits until the system has it there.
void MovePointer(ScreenPoint p);
enum class MouseButton { Left, Right };

// Moves the pointer there, then presses and releases the button.
void ClickScreen(ScreenPoint p, MouseButton button = MouseButton::Left);
// A click in the middle of a window.
void ClickCentreOf(void* hwnd, MouseButton button = MouseButton::Left);

// Presses and releases a key (a virtual-key code), with `modifier` (Shift, Ctrl,
// Alt) held down around it when given; to the foreground window.
void PressKey(unsigned short vk, unsigned short modifier = 0);

}  // namespace e2e
