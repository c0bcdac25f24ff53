// Real mouse input at a point of the screen, as a user's hand gives it.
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

}  // namespace e2e
