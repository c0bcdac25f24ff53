// The rounds of a crash test: the crash writer flips a file between contents a
// and b and is killed at random moments, after some save starts and a random
// delay. After each kill, and at the latest once the next start has read the
// file, it must be exactly a or b, with no rollback copy left behind.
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

// How the saves go: by swapping in a new file (whole at every moment, but for
// the moment between the two renames of a Windows swap, when only our backup
// holds it), or rewritten in place (whole once the next start has undone a
// cut-short write).
enum class SavePath { Swap, InPlace };

// The rounds, each with its own trace; they stop at the first fatal failure
// (run them in ASSERT_NO_FATAL_FAILURE). cutShort counts the kills that left a
// temporary file or a rollback copy behind: the save was under way. Every
// other name of the file (otherName, when given) must read the same. The
// rollback copy lies beside the file, or in rollbackFolder when given (this
// user's state folder, for a file whose folder takes no new file).
void KillDuringSaves(const std::filesystem::path& file, const std::string& a, const std::string& b,
                     int rounds, SavePath path, const StartAndKill& startAndKill, int& cutShort,
                     const std::filesystem::path& otherName = {},
                     const std::filesystem::path& rollbackFolder = {});

}  // namespace faults
