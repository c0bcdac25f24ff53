// Several copies of the program saving one file at once, as copies in other
// Windows sessions may: each copy (turn_writer, a process of its own) saves
// its own key many times through the program's whole save. Every save must
// succeed and leave the file whole with every other key intact and its own
// number in it; at the end each copy's last number is there and nothing of
// ours is left beside the file. ROZAZIDI_TURN_SAVES sets the saves of each
// copy (default 100; 3 copies, or ROZAZIDI_TURN_COPIES).
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/profile/ProfileFile.h"
#include "tests/faults/Copies.h"
#include "tests/faults/LeftoverFiles.h"
#include "tests/faults/SharedFile.h"
#include "tests/support/TempFolder.h"

namespace {

int FromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

struct Report {
  int succeeded = -1, failed = -1, wrong = -1, last = -1;
};

// The copy's closing line: "done <succeeded> <failed> <wrong> <last>".
Report ReportOf(const std::string& printed) {
  Report report;
  const std::size_t at = printed.rfind("done ");
  if (at != std::string::npos) {
    std::istringstream line(printed.substr(at + 5));
    line >> report.succeeded >> report.failed >> report.wrong >> report.last;
  }
  return report;
}

TEST(TakingTurns, CopiesSavingAtOnceLoseNothing) {
  const int copies = FromEnvironment("ROZAZIDI_TURN_COPIES", 3);
  const int saves = FromEnvironment("ROZAZIDI_TURN_SAVES", 100);
  test_support::TempFolder folder;
  const auto file = folder / "vrelk.ini";
  test_support::PutFile(file, faults::SharedFileContents());
  ASSERT_GT(faults::SharedFileContents().size(), 20000u);

  std::vector<std::vector<std::string>> arguments;
  for (int copy = 0; copy < copies; ++copy)
    arguments.push_back({file.string(), "copy-" + std::to_string(copy), std::to_string(saves)});
  const std::vector<std::string> printed = faults::RunCopiesAtOnce(TURN_WRITER, arguments);

  ASSERT_EQ(printed.size(), arguments.size());
  for (int copy = 0; copy < copies; ++copy) {
    SCOPED_TRACE("copy " + std::to_string(copy) + " printed:\n" + printed[copy]);
    const Report report = ReportOf(printed[copy]);
    EXPECT_EQ(report.succeeded, saves);
    EXPECT_EQ(report.failed, 0);
    EXPECT_EQ(report.wrong, 0);
    EXPECT_EQ(report.last, saves - 1);
  }
  const platform::ProfileFile last = platform::ProfileFile::Load(file.string());
  ASSERT_TRUE(last.loadStatus().ok()) << last.loadStatus().detail;
  EXPECT_EQ(faults::FirstKeyNotIntact(last), "");
  for (int copy = 0; copy < copies; ++copy) {
    EXPECT_EQ(last.ReadText(faults::kWritersSection, "copy-" + std::to_string(copy), ""),
              std::to_string(saves - 1));
  }
  EXPECT_TRUE(faults::OurTemporaries(file).empty());
  EXPECT_FALSE(std::filesystem::exists(faults::RollbackCopy(file)));
  std::printf("%d copies x %d saves\n", copies, saves);
}

}  // namespace
