// Polling with a deadline: the program under test runs in its own process, so
// the tests wait for what they expect to see instead of sleeping.
#pragma once

#include <functional>

namespace e2e {

constexpr int kTimeoutMs = 10000;

// Calls `done` every few milliseconds until it answers true or time runs out.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kTimeoutMs);

// Waits until the thread of the window has handled what reached it so far: a
// round trip through its message loop (the answer to a sent message comes when
// no handler runs any more) and, for a window of another process given with
// it, the system's word that the program waits for input with none pending.
// A test that shows that nothing happened waits for this first.
void WaitUntilIdle(void* window, void* process = nullptr);

}  // namespace e2e
