// Real mouse input at a point of the screen, as a user's hand gives it.
#pragma once

namespace e2e {

struct ScreenPoint {
  long x;
  long y;
};

// Moves the pointer there and waits until the system has it there.
void MovePointer(ScreenPoint p);
// Moves the pointer there, then presses and releases the left button.
void ClickScreen(ScreenPoint p);
// A left click in the middle of a window.
void ClickCentreOf(void* hwnd);

}  // namespace e2e
