// Several copies of the program saving one file while another program, not
// bound by the turn, writes it at random moments (rewrites it in place,
// renames a new file over it, deletes and re-creates it, appends to it). Once
// the next start has read the file, every write of that program must be in
// the final file or in a copy kept visibly beside it; a copy's key in the
// final file must be the number of a save that reported success; every other
// key stays; every copy kept beside was told of, by the save or the load that
// kept it. ROZAZIDI_STRESS_MILLISECONDS sets
// how long the writers run (default 3000), ROZAZIDI_STRESS_COPIES the copies
// of ours (default 3). The counts are printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/TempFileName.h"
#include "platform/profile/ProfileFile.h"
#include "tests/faults/Copies.h"
#include "tests/faults/SharedFile.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

int FromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

// The number after `word ` on the line that starts with it, or -1.
int NumberAfter(const std::string& printed, const std::string& word) {
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(word + " ", 0) == 0) return std::atoi(line.c_str() + word.size() + 1);
  }
  return -1;
}

std::set<std::string> SucceededNumbers(const std::string& printed) {
  std::set<std::string> numbers;
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("succeeded", 0) != 0) continue;
    std::istringstream words(line.substr(9));
    for (std::string word; words >> word;) numbers.insert(word);
  }
  return numbers;
}

// The names of the files after "kept " on the lines printed.
void KeptNamesIn(const std::string& printed, std::set<std::string>& names) {
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("kept ", 0) == 0) names.insert(fs::u8path(line.substr(5)).filename().string());
  }
}

// The numbers n of the lines "foreign-<n>=1" in the bytes.
void ForeignLinesIn(const std::string& bytes, std::set<int>& found) {
  for (std::size_t at = bytes.find("foreign-"); at != std::string::npos;
       at = bytes.find("foreign-", at + 1)) {
    found.insert(std::atoi(bytes.c_str() + at + 8));
  }
}

TEST(MultiWriterStress, NoWriteOfAnotherProgramIsLost) {
  const int copies = FromEnvironment("ROZAZIDI_STRESS_COPIES", 3);
  const int milliseconds = FromEnvironment("ROZAZIDI_STRESS_MILLISECONDS", 3000);
  test_support::TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  test_support::PutFile(file, faults::SharedFileContents());

  std::vector<std::vector<std::string>> arguments;
  for (int copy = 0; copy < copies; ++copy) {
    arguments.push_back({"ours", file.string(), "copy-" + std::to_string(copy),
                         std::to_string(milliseconds), std::to_string(copy)});
  }
  arguments.push_back({"foreign", file.string(), std::to_string(milliseconds), "7"});
  const std::vector<std::string> printed = faults::RunCopiesAtOnce(STRESS_WRITER, arguments);
  ASSERT_EQ(printed.size(), arguments.size());

  const int foreignWrites = NumberAfter(printed.back(), "foreign");
  ASSERT_GT(foreignWrites, 0) << printed.back();
  // The next start: what a save left under a name of ours is put back or
  // kept visibly.
  const platform::ProfileFile last = platform::ProfileFile::Load(file.string());
  ASSERT_TRUE(last.loadStatus().ok()) << last.loadStatus().detail;
  std::set<int> found;
  ForeignLinesIn(test_support::TakeFile(file), found);
  int keptCopies = 0;
  std::set<std::string> toldOf;
  for (const std::string& copy : printed) KeptNamesIn(copy, toldOf);
  for (const std::string& copy : last.keptCopies())
    toldOf.insert(fs::u8path(copy).filename().string());
  // The other keys, in the final file or, where another program's write took
  // the place of the old file (its gone under Wine's two renames), in a copy
  // kept beside.
  bool otherKeysKept = faults::FirstKeyNotIntact(last).empty();
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("vrelk.ini.rozazidi-saved-", 0) != 0) continue;
    ++keptCopies;
    EXPECT_EQ(toldOf.count(name), 1u) << name << " was kept, but no save or load told of it";
    ForeignLinesIn(test_support::TakeFile(entry.path()), found);
    const platform::ProfileFile kept = platform::ProfileFile::Load(entry.path().string());
    otherKeysKept = otherKeysKept || faults::FirstKeyNotIntact(kept).empty();
  }
  int lost = 0;
  std::string firstLost;
  for (int write = 0; write < foreignWrites; ++write) {
    if (found.count(write) != 0) continue;
    if (++lost <= 10) firstLost += " " + std::to_string(write);
  }

  EXPECT_TRUE(otherKeysKept) << "first key lost: " << faults::FirstKeyNotIntact(last);
  int saves = 0, failures = 0, claimed = 0;
  for (int copy = 0; copy < copies; ++copy) {
    SCOPED_TRACE("copy " + std::to_string(copy) + " printed:\n" + printed[copy].substr(0, 4000));
    const int succeeded = NumberAfter(printed[copy], "done");
    ASSERT_GE(succeeded, 0);
    saves += succeeded;
    std::istringstream done(printed[copy].substr(printed[copy].find("done ") + 5));
    int ok = 0, failed = 0;
    done >> ok >> failed;
    failures += failed;
    const std::string value =
        last.ReadText(faults::kWritersSection, "copy-" + std::to_string(copy), "");
    // A failed save's bytes under the name would be a failure reported for a save that landed.
    if (!value.empty() && SucceededNumbers(printed[copy]).count(value) == 0) {
      ++claimed;
      ADD_FAILURE() << "the file holds save " << value << ", which reported failure";
    }
  }
  std::printf("%d copies for %d ms: %d saves done, %d refused; another program's writes: %d, "
              "lost: %d, copies kept beside: %d; failed saves in the file: %d\n",
              copies, milliseconds, saves, failures, foreignWrites, lost, keptCopies, claimed);
  EXPECT_EQ(lost, 0) << "of " << foreignWrites << " writes of another program, the first:"
                     << firstLost;
}

}  // namespace
