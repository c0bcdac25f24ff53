#include "tests/faults/KillRounds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "tests/faults/LeftoverFiles.h"
#include "tests/support/TempFolder.h"

namespace faults {

int CrashRounds(int fallback) {
  const char* text = std::getenv("ROZAZIDI_CRASH_ROUNDS");
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

void KillDuringSaves(const std::filesystem::path& file, const std::string& a, const std::string& b,
                     int rounds, const StartAndKill& startAndKill, int& cutShort) {
  std::mt19937 random(20261222);
  // The kill comes some way into a save, or between saves (about one in four).
  std::uniform_int_distribution<int> savesToWait(1, 3);
  std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
  cutShort = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::size_t leftBefore = OurTemporaries(file).size();
    const int saves = savesToWait(random);
    startAndKill(saves, delayMicroseconds(random));
    if (::testing::Test::HasFatalFailure()) return;

    const std::string now = test_support::TakeFile(file);
    ASSERT_TRUE(now == a || now == b) << "a mixed or cut file of " << now.size() << " bytes";
    if (OurTemporaries(file).size() > leftBefore) ++cutShort;
  }
}

}  // namespace faults
