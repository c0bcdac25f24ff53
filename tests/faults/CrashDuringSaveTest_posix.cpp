// The crash writer flips a 50 KB client file between two known contents; it is
// killed with SIGKILL at random moments. Each time the file must be exactly one
// of the two, and a later save must clear what the crashes left behind.
// ROZAZIDI_CRASH_ROUNDS sets the number of kills (default 40).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/faults/AlternatingFile.h"
#include "tests/faults/CrashWriter.h"
#include "tests/faults/KillRounds.h"
#include "tests/faults/LeftoverFiles.h"
#include "tests/support/TempFolder.h"

namespace {

using faults::Side;

// Both ways a save goes: a new file swapped in, and (for a hard-linked file,
// whose other name must see the new contents too) a rewrite in place.
TEST(CrashDuringSave, FileIsAlwaysOneWholeVersion) {
  const std::string a = faults::AlternatingContents(Side::A);
  const std::string b = faults::AlternatingContents(Side::B);
  ASSERT_GT(a.size(), 40000u);
  struct Row {
    const char* name;
    faults::SavePath path;
  };
  for (const Row& row : {Row{"swap", faults::SavePath::Swap},
                         Row{"hard link, in place", faults::SavePath::InPlace}}) {
    SCOPED_TRACE(row.name);
    test_support::TempFolder folder;
    const auto file = folder / "vrelk.ini";
    test_support::PutFile(file, a);
    std::filesystem::path otherName;
    if (row.path == faults::SavePath::InPlace) {
      otherName = folder / "second-name.ini";
      std::filesystem::create_hard_link(file, otherName);
    }

    const int rounds = faults::CrashRounds(40);
    int cutShort = 0;
    const auto startAndKill = [&](int saves, int delay) {
      faults::KillWriterDuringSave(CRASH_WRITER_PATH, file.string(),
                                   row.path == faults::SavePath::InPlace ? "512" : "0", saves,
                                   delay);
    };
    ASSERT_NO_FATAL_FAILURE(
        faults::KillDuringSaves(file, a, b, rounds, row.path, startAndKill, cutShort, otherName));
    std::printf("%s: %d kills, %d during a save\n", row.name, rounds, cutShort);
    EXPECT_GT(cutShort, 0) << "no kill landed during a save: the test proves nothing";

    // What the crashes left is removed by the next save.
    ASSERT_TRUE(faults::FlipFile(file.string()));
    EXPECT_TRUE(faults::OurTemporaries(file).empty());
    const std::string last = test_support::TakeFile(file);
    EXPECT_TRUE(last == a || last == b);
  }
}

}  // namespace
