#include "tests/e2e/Waiting.h"

#include <windows.h>

namespace e2e {

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  for (;;) {
    if (done()) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(15);
  }
}

void Settle(int ms) { Sleep(static_cast<DWORD>(ms)); }

}  // namespace e2e
