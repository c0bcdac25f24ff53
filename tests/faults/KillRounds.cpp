#include "tests/faults/KillRounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/profile/ProfileFile.h"
#include "tests/faults/LeftoverFiles.h"
#include "tests/support/TempFolder.h"

namespace faults {

int CrashRounds(int fallback) {
  const char* text = std::getenv("ROZAZIDI_CRASH_ROUNDS");
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

namespace {

void ExpectOneVersion(const std::filesystem::path& file, const std::string& a, const std::string& b,
                      const char* when) {
  const std::string now = test_support::TakeFile(file);
  ASSERT_TRUE(now == a || now == b) << "a mixed or cut file of " << now.size() << " bytes " << when;
}

bool HasBackup(const std::filesystem::path& file) {
  for (const auto& left : OurTemporaries(file)) {
    if (left.extension() == ".bak") return true;
  }
  return false;
}

// A rollback copy of ours in the folder, for any file.
bool HasRollbackCopyIn(const std::filesystem::path& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    const std::string suffix = ".rozazidi-rollback";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      return true;
  }
  return false;
}

}  // namespace

void KillDuringSaves(const std::filesystem::path& file, const std::string& a, const std::string& b,
                     int rounds, SavePath path, const StartAndKill& startAndKill, int& cutShort,
                     const std::filesystem::path& otherName,
                     const std::filesystem::path& rollbackFolder) {
  const auto hasRollbackCopy = [&] {
    return rollbackFolder.empty() ? std::filesystem::exists(RollbackCopy(file))
                                  : HasRollbackCopyIn(rollbackFolder);
  };
  std::mt19937 random(20261222);
  // The kill comes some way into a save, or between saves (about one in four).
  std::uniform_int_distribution<int> savesToWait(1, 3);
  std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
  cutShort = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::vector<std::filesystem::path> leftBefore = OurTemporaries(file);
    const int saves = savesToWait(random);
    startAndKill(saves, delayMicroseconds(random));
    if (::testing::Test::HasFatalFailure()) return;

    // Windows swaps in two renames (the old file to a backup name of ours, the
    // new one to the file's name): between them only the backup holds the file.
    const bool betweenRenames = !std::filesystem::exists(file) && HasBackup(file);
    if (path == SavePath::Swap && !betweenRenames) {
      ASSERT_NO_FATAL_FAILURE(ExpectOneVersion(file, a, b, "after the kill"));
    }
    bool newLeftover = hasRollbackCopy();
    for (const auto& left : OurTemporaries(file)) {
      newLeftover =
          newLeftover || std::find(leftBefore.begin(), leftBefore.end(), left) == leftBefore.end();
    }
    if (newLeftover) ++cutShort;
    // The next start of the program.
    ASSERT_TRUE(platform::ProfileFile::Load(file.string()).loadStatus().ok());
    ASSERT_NO_FATAL_FAILURE(ExpectOneVersion(file, a, b, "after the next start"));
    ASSERT_FALSE(hasRollbackCopy()) << "a rollback copy is left behind";
    if (!otherName.empty()) {
      ASSERT_EQ(test_support::TakeFile(otherName), test_support::TakeFile(file));
    }
  }
}

}  // namespace faults
