/*
 * Polls a condition against the tick clock, and lets a window's thread catch up by sending it an
 * empty message with a time limit.
 */
#include "tests/e2e/Waiting.h"

#include <windows.h>

namespace e2e {

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  for (;;) {
    if (done()) return true;
    // Tested after done(), so a timeout of 0 still asks once.
    if (GetTickCount64() >= deadline) return false;
    Sleep(15);
  }
}

void WaitUntilIdle(void* window, void* process) {
  if (process) WaitForInputIdle(process, kTimeoutMs);
  DWORD_PTR answer = 0;
  HWND hwnd = static_cast<HWND>(window);
  if (hwnd && IsWindow(hwnd))
    SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &answer);
  if (process) WaitForInputIdle(process, kTimeoutMs);
}

}  // namespace e2e
