// What a failed write tells the user: that vrelk.ini could not be written, where
// it is, why, and what to look at; the window stays so that the user can mend the
// cause and write again.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/status/Failure.h"
#include "tests/ui/HeadlessProgram.h"
#include "ui/Messages.h"

namespace ui_test {
namespace {

namespace messages = ui::messages;
using platform::FailureCause;
using test_support::TestData;

constexpr const char* kTypical = "config/typical.ini";
constexpr const char* kFirstLine = "vrelk.iniに書き込めなかったにゅ。";
constexpr const char* kAdvice = "読み取り専用になっていないか、フォルダに書き込めるか確かめるにゅ。";
constexpr const char* kFailedTitle = "書き込めなかったにゅ";

struct ReasonRow {
  FailureCause cause;
  const char* line;
};

// Written out here, not taken from the program, so that a slip in either shows.
const ReasonRow kReasons[] = {
    {FailureCause::UnreadableAtStart, "起動したときに読めなかったから、上書きしないでおいたにゅ。"},
    {FailureCause::Unreadable, "ファイルが読めなくなってるにゅ。"},
    {FailureCause::ReadOnly, "ファイルが読み取り専用になってるにゅ。"},
    {FailureCause::InUse, "ほかのプログラムがファイルを使ってるにゅ。"},
    {FailureCause::FolderRefusesNewFiles, "フォルダが新しいファイルを作らせてくれないにゅ。"},
    {FailureCause::FolderMissing, "フォルダが見つからないにゅ。"},
    {FailureCause::DiskFull, "ディスクがいっぱいだにゅ。"},
    {FailureCause::NotRepresentable, "ファイルに書けない文字が入ってるにゅ。"},
    {FailureCause::LineBreakInText, "設定に改行が入ってるにゅ。"},
    {FailureCause::Other, "Windowsに書き込みを断られたにゅ。"},
};

std::string Expected(const std::string& path, const char* reason) {
  return std::string(kFirstLine) + "\r\n" + path + "\r\n" + reason + "\r\n" + kAdvice;
}

const char* ReasonOf(FailureCause cause) {
  for (const ReasonRow& row : kReasons) {
    if (row.cause == cause) return row.line;
  }
  return "";
}

TEST(WriteFailure, EachCauseIsNamedOnTheLineAfterThePath) {
  const std::string path = "C:\\vrelk\\vrelk.ini";
  std::vector<std::string> lines;
  for (const ReasonRow& row : kReasons) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(messages::WriteFailed(path, row.cause), Expected(path, row.line));
    lines.push_back(row.line);
  }
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end()) << "two causes read alike";
}

// The failure message of the program, with one of the given causes named.
void ExpectFailureNaming(const Program& p, std::initializer_list<FailureCause> causes) {
  const std::string shown = p.LastBoxText();
  for (FailureCause cause : causes) {
    if (shown == Expected(p.IniPath(), ReasonOf(cause))) return;
  }
  ADD_FAILURE() << "the failure message names none of the expected causes:\n" << shown;
}

// A lookup that finds the client file whatever lies at its path, as the system's
// does for a file that another program holds exclusively.
class LookupFindingEverything : public platform::DirectoryLookup {
 public:
  std::string Dir(const std::string& path) const override {
    return path.substr(path.find_last_of("\\/") + 1);
  }
};

TEST(WriteFailure, AFileUnreadableAtStartIsNamedAndNeverWrittenOver) {
  Program p;
  std::filesystem::create_directory(p.folder() / "vrelk.ini");  // found, but cannot be read as a file
  p.UseLookup(std::make_unique<LookupFindingEverything>());
  p.Start();
  std::filesystem::remove(p.folder() / "vrelk.ini");
  const std::string before = TestData(kTypical);
  p.PutIni(before);  // readable again by the time of the write
  p.Expect(kFailedTitle, Expected(p.IniPath(), ReasonOf(FailureCause::UnreadableAtStart)), box::kExclamation);
  p.Play({input::Fill("txtId", "new@example.jp"), input::Click("cmdMain", 0)});
  EXPECT_TRUE(p.form().shown());
  EXPECT_EQ(p.Ini(), before);
}

TEST(WriteFailure, AFolderWhereTheFileShouldBeIsReportedAndTheWindowStays) {
  Program p;
  p.PutIni(TestData(kTypical));
  p.Start();
  // The client file turns into something that cannot be written after start-up.
  std::filesystem::remove(p.folder() / "vrelk.ini");
  std::filesystem::create_directory(p.folder() / "vrelk.ini");
  p.toolkit().ExpectBoxOfAnyText(kFailedTitle, box::kExclamation);
  p.Play({input::Click("cmdMain", 0)});
  // What lies at the file's path cannot be read as the file to change.
  ExpectFailureNaming(p, {FailureCause::Unreadable});
  EXPECT_FALSE(p.ended());
  EXPECT_TRUE(p.form().shown());
  EXPECT_TRUE(std::filesystem::is_directory(p.folder() / "vrelk.ini"));
}

TEST(WriteFailure, AClientFolderGoneSinceStartIsReportedAndNotMadeAgain) {
  Program p;
  p.PutIni(TestData(kTypical));
  p.Start();
  std::filesystem::remove_all(p.folder().path());
  p.toolkit().ExpectBoxOfAnyText(kFailedTitle, box::kExclamation);
  p.Play({input::Click("cmdMain", 0)});
  // Named as a missing folder, not as a refusal: the user must make the folder again.
  ExpectFailureNaming(p, {FailureCause::FolderMissing});
  EXPECT_TRUE(p.form().shown());
  EXPECT_FALSE(std::filesystem::exists(p.folder().path()));
}

}  // namespace
}  // namespace ui_test
