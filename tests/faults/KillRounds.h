// The rounds of a crash test: the crash writer flips a file between contents a
// and b and is killed at random moments, after some save starts and a random
// delay. After each kill the file must be exactly a or b.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace faults {

// ROZAZIDI_CRASH_ROUNDS, or the fallback when it is not set.
int CrashRounds(int fallback);

// Starts a crash writer on the file, kills it once `saves` saves have started
// and `delayMicroseconds` more have passed, and waits for its end; a fatal test
// failure when it cannot.
using StartAndKill = std::function<void(int saves, int delayMicroseconds)>;

// The rounds, each with its own trace; they stop at the first fatal failure
// (run them in ASSERT_NO_FATAL_FAILURE). cutShort counts the kills that left a
// temporary file behind: the save was under way.
void KillDuringSaves(const std::filesystem::path& file, const std::string& a, const std::string& b,
                     int rounds, const StartAndKill& startAndKill, int& cutShort);

}  // namespace faults
