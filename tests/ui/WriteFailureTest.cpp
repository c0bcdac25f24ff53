// What a failed write tells the user: that vrelk.ini could not be written, where
// it is, why, and what to look at; the window stays so that the user can mend the
// cause and write again.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/status/Failure.h"
#include "tests/support/CutShortSave.h"
#include "tests/ui/HeadlessProgram.h"
#include "ui/Messages.h"

namespace ui_test {
namespace {

namespace messages = ui::messages;
using platform::FailureCause;
using test_support::TestData;

constexpr const char* kTypical = "config/typical.ini";
constexpr const char* kFirstLine = "vrelk.iniに書き込めなかったにゅ。";
constexpr const char* kFailedTitle = "書き込めなかったにゅ";

struct ReasonRow {
  FailureCause cause;
  const char* line;
};

// Written out here, not taken from the program, so that a slip in either shows.
// The whole messages, advice included, are in MessageTextsTest.
const ReasonRow kReasons[] = {
    {FailureCause::UnreadableAtStart, "起動したときに読めなかったから、\r\n上書きしないでおいたにゅ。"},
    {FailureCause::RollbackUnreadableAtStart, "起動したときに、控えのファイルが\r\n読めなかったにゅ。"},
    {FailureCause::BusyAtStart, "起動したとき、このプログラムが\r\nもうひとつ使ってたにゅ。"},
    {FailureCause::AppearedSinceStart,
     "起動したときになかったvrelk.iniが、\r\n"
     "今はあるにゅ。画面に出ていない中身だから、\r\n"
     "上書きしないでおいたにゅ。"},
    {FailureCause::Unreadable, "ファイルが読めなくなってるにゅ。"},
    {FailureCause::RollbackUnreadable, "書き込みの途中で取っておいた控えのファイルが読めないにゅ。"},
    {FailureCause::ReadOnly, "ファイルが読み取り専用になってるにゅ。"},
    {FailureCause::AccessDenied, "このファイルを書き換える許可がもらえないにゅ。"},
    {FailureCause::InUse, "ほかのプログラムがファイルを使ってるにゅ。"},
    {FailureCause::FileVanished, "起動したときにあったvrelk.iniがなくなってるにゅ。"},
    {FailureCause::ChangedMeanwhile, "書き込んでいる間に、ほかのプログラムがファイルを書き換えてたにゅ。"},
    {FailureCause::NameTaken, "書き込みに使う名前のところに、別のものが置いてあるにゅ。"},
    {FailureCause::OldFileSetAside, "元のvrelk.iniは、別の名前で取ってあるにゅ。"},
    {FailureCause::FolderRefusesNewFiles, "フォルダが新しいファイルを作らせてくれないにゅ。"},
    {FailureCause::FolderMissing, "フォルダが見つからないにゅ。"},
    {FailureCause::DiskFull, "ディスクがいっぱいだにゅ。"},
    {FailureCause::NotRepresentable, "ファイルに書けない文字が入ってるにゅ。"},
    {FailureCause::LineBreakInText, "設定に改行が入ってるにゅ。"},
    {FailureCause::Other, "Windowsに書き込みを断られたにゅ。"},
};

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  for (;;) {
    const auto end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return lines;
    start = end + 2;
  }
}

const char* ReasonOf(FailureCause cause) {
  for (const ReasonRow& row : kReasons) {
    if (row.cause == cause) return row.line;
  }
  return "";
}

TEST(WriteFailure, EachCauseIsNamedOnTheLineAfterThePathAndAdvisedOnTheLast) {
  const std::string path = "C:\\vrelk\\vrelk.ini";
  std::vector<std::string> reasons, advice;
  for (const ReasonRow& row : kReasons) {
    SCOPED_TRACE(row.line);
    const std::string text = messages::WriteFailed(path, platform::Status::Failed(row.cause));
    const std::string head = std::string(kFirstLine) + "\r\n" + path + "\r\n" + row.line + "\r\n";
    ASSERT_EQ(text.substr(0, head.size()), head);
    const std::string rest = text.substr(head.size());
    ASSERT_GE(rest.size(), std::string("にゅ。").size());
    EXPECT_EQ(rest.substr(rest.size() - std::string("にゅ。").size()), "にゅ。");
    reasons.push_back(row.line);
    advice.push_back(rest);
  }
  std::sort(reasons.begin(), reasons.end());
  EXPECT_EQ(std::adjacent_find(reasons.begin(), reasons.end()), reasons.end()) << "two causes read alike";
  std::sort(advice.begin(), advice.end());
  advice.erase(std::unique(advice.begin(), advice.end()), advice.end());
  EXPECT_GE(advice.size(), 12u) << "the advice hardly depends on the cause";
}

TEST(WriteFailure, AFileTheFailureNamesIsShownBeforeTheAdvice) {
  const std::string path = "C:\\vrelk\\vrelk.ini";
  const std::string named = "C:\\vrelk\\vrelk.ini.rozazidi-rollback";
  const std::vector<std::string> lines = LinesOf(
      messages::WriteFailed(path, platform::Status::Failed(FailureCause::NameTaken, "a folder", named)));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], ReasonOf(FailureCause::NameTaken));
  EXPECT_EQ(lines[3], named);
  EXPECT_EQ(lines[4], messages::WriteFailureAdvice(FailureCause::NameTaken));
  for (const std::string& line : lines) EXPECT_EQ(line.find("a folder"), std::string::npos) << "the system's words";
}

// The failure message of the program, with one of the given causes named.
void ExpectFailureNaming(const Program& p, std::initializer_list<FailureCause> causes) {
  const std::vector<std::string> shown = LinesOf(p.LastBoxText());
  for (FailureCause cause : causes) {
    if (shown.size() >= 4 && shown[0] == kFirstLine && shown[1] == p.IniPath() &&
        shown[2] == LinesOf(ReasonOf(cause))[0])
      return;
  }
  ADD_FAILURE() << "the failure message names none of the expected causes:\n" << p.LastBoxText();
}

TEST(WriteFailure, AFileUnreadableAtStartIsNamedAndNeverWrittenOver) {
  Program p;
  p.PutUnreadableIni();
  p.toolkit().ExpectBoxOfAnyText("vrelk.iniが読めなかったにゅ", BoxStyle::Exclamation);  // the start-up notice
  p.Start();
  std::filesystem::remove(p.folder() / "vrelk.ini");
  const std::string before = TestData(kTypical);
  p.PutIni(before);  // readable again by the time of the write
  p.toolkit().ExpectBoxOfAnyText(kFailedTitle, BoxStyle::Exclamation);
  p.Play({input::Fill("txtId", "new@example.jp"), input::Click("cmdMain", 0)});
  ExpectFailureNaming(p, {FailureCause::UnreadableAtStart});
  EXPECT_TRUE(p.form().shown());
  EXPECT_EQ(p.Ini(), before);
}

// No file at start; another program makes one while the window is open: the
// write is refused with its own cause, and their file stays as it is.
TEST(WriteFailure, AFileThatAppearedSinceStartIsNamedAndNotWrittenOver) {
  Program p;
  p.Start();
  const std::string theirs = TestData(kTypical);
  p.PutIni(theirs);
  p.toolkit().ExpectBoxOfAnyText(kFailedTitle, BoxStyle::Exclamation);
  p.Play({input::Fill("txtId", "new@example.jp"), input::Click("cmdMain", 0)});
  ExpectFailureNaming(p, {FailureCause::AppearedSinceStart});
  EXPECT_TRUE(p.form().shown());
  EXPECT_EQ(p.Ini(), theirs);
}

// Another copy's save cut short after this start, then the file rewritten by
// another program: the write's recovery keeps the old bytes, and the user is
// told where, after the write's own message.
TEST(WriteFailure, ACopyTheWritesRecoveryKeepsIsToldAfterItsMessage) {
  Program p;
  const std::string old = "[parameters]\r\nid=old@example.jp\r\n";
  p.PutIni(old);
  p.Start();
  ASSERT_TRUE(test_support::SaveCutShortInPlace(p.folder() / "vrelk.ini"));
  p.PutIni("[parameters]\r\nid=since@example.jp\r\n");
  p.Expect(messages::kAboutTitle, messages::WriteSucceeded(), BoxStyle::Information);
  p.toolkit().ExpectBoxOfAnyText(std::string(messages::kKeptCopiesTitle), BoxStyle::Information);
  p.Play({input::Click("cmdMain", 0)});
  ASSERT_EQ(p.toolkit().boxes().size(), 2u);
  ASSERT_EQ(gobjConf->KeptBySave().size(), 1u);
  const std::string kept = gobjConf->KeptBySave()[0];
  EXPECT_EQ(p.toolkit().boxes()[1].text, messages::KeptCopies({kept}));
  EXPECT_EQ(test_support::TakeFile(std::filesystem::u8path(kept)), old);
  EXPECT_TRUE(p.ended());
}

TEST(WriteFailure, AFolderWhereTheFileShouldBeIsReportedAndTheWindowStays) {
  Program p;
  p.PutIni(TestData(kTypical));
  p.Start();
  // The client file turns into something that cannot be written after start-up.
  std::filesystem::remove(p.folder() / "vrelk.ini");
  std::filesystem::create_directory(p.folder() / "vrelk.ini");
  p.toolkit().ExpectBoxOfAnyText(kFailedTitle, BoxStyle::Exclamation);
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
  p.toolkit().ExpectBoxOfAnyText(kFailedTitle, BoxStyle::Exclamation);
  p.Play({input::Click("cmdMain", 0)});
  // Named as a missing folder, not as a refusal: the user must make the folder again.
  ExpectFailureNaming(p, {FailureCause::FolderMissing});
  EXPECT_TRUE(p.form().shown());
  EXPECT_FALSE(std::filesystem::exists(p.folder().path()));
}

}  // namespace
}  // namespace ui_test
