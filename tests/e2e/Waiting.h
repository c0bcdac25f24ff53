// Polling with a deadline: the program under test runs in its own process, so
// the tests wait for what they expect to see instead of sleeping.
#pragma once

#include <functional>

namespace e2e {

constexpr int kTimeoutMs = 10000;

// Calls `done` every few milliseconds until it answers true or time runs out.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kTimeoutMs);

// Gives the program time to react to input that should change nothing.
void Settle(int ms = 300);

}  // namespace e2e
