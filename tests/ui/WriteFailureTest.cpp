// What a failed write tells the user: that vrelk.ini could not be written, where
// it is, why, and what to look at; the window stays so that the user can mend the
// cause and write again.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/status/Failure.h"
#include "tests/support/LinesOf.h"
#include "tests/support/CutShortSave.h"
#include "tests/ui/HeadlessProgram.h"
#include "ui/Messages.h"

namespace ui_test {
namespace {

namespace messages = ui::messages;
using platform::FailureCause;
using test_support::LineTextsOf;
using test_support::TestData;

constexpr const char* kTypical = "config/typical.ini";
constexpr std::string_view kFirstLine = messages::kWriteFailedHead;
const std::string kFailedTitle(messages::kWriteFailedTitle);

// Every cause a write can report. The texts themselves are typed out in
// MessageTextsTest; here they are taken from the program.
const FailureCause kCauses[] = {
    FailureCause::UnreadableAtStart, FailureCause::RollbackUnreadableAtStart, FailureCause::BusyAtStart,
    FailureCause::AppearedSinceStart, FailureCause::Unreadable, FailureCause::RollbackUnreadable,
    FailureCause::ReadOnly,          FailureCause::AccessDenied, FailureCause::InUse,
    FailureCause::FileVanished,      FailureCause::ChangedMeanwhile, FailureCause::NameTaken,
    FailureCause::OldFileSetAside,   FailureCause::FolderRefusesNewFiles, FailureCause::FolderMissing,
    FailureCause::DiskFull,          FailureCause::NotRepresentable, FailureCause::LineBreakInText,
    FailureCause::Other,
};

// The message's lines: the first line, the path, the reason's lines, the file
// named (if any), then the advice's lines.
std::vector<std::string> ExpectedLines(const std::string& path, FailureCause cause, const std::string& named) {
  std::vector<std::string> lines{std::string(kFirstLine)};
  for (const std::string& line : LineTextsOf(messages::PathLines(path))) lines.push_back(line);
  for (const std::string& line : LineTextsOf(std::string(messages::WriteFailureReason(cause)))) lines.push_back(line);
  if (!named.empty()) {
    for (const std::string& line : LineTextsOf(messages::PathLines(named))) lines.push_back(line);
  }
  for (const std::string& line : LineTextsOf(std::string(messages::WriteFailureAdvice(cause)))) lines.push_back(line);
  return lines;
}

TEST(WriteFailure, EachCauseIsNamedAfterThePathAndAdvisedAtTheEnd) {
  const std::string path = "C:\\vrelk\\vrelk.ini";
  std::vector<std::string> reasons, advice;
  for (FailureCause cause : kCauses) {
    const std::string reason(messages::WriteFailureReason(cause));
    SCOPED_TRACE(reason);
    EXPECT_EQ(LineTextsOf(messages::WriteFailed(path, platform::Status::Failed(cause))), ExpectedLines(path, cause, ""));
    reasons.push_back(reason);
    advice.emplace_back(messages::WriteFailureAdvice(cause));
  }
  std::sort(reasons.begin(), reasons.end());
  EXPECT_EQ(std::adjacent_find(reasons.begin(), reasons.end()), reasons.end()) << "two causes read alike";
  std::sort(advice.begin(), advice.end());
  advice.erase(std::unique(advice.begin(), advice.end()), advice.end());
  EXPECT_GE(advice.size(), 12u) << "the advice hardly depends on the cause";
}

// Each advice ends in one next step: the write button again, this program
// started again, or Windows started again; never two, never none.
TEST(WriteFailure, EachAdviceEndsInOneNextStep) {
  for (FailureCause cause : kCauses) {
    const std::string advice(messages::WriteFailureAdvice(cause));
    SCOPED_TRACE(advice);
    int steps = 0;
    for (const char* step : {"もう一度「設定書込」を押すにゅ。", "起動し直すにゅ。", "Windowsを再起動して"})
      steps += advice.find(step) != std::string::npos;
    EXPECT_EQ(steps, 1);
  }
}

TEST(WriteFailure, AFileTheFailureNamesIsShownBeforeTheAdvice) {
  const std::string path = "C:\\vrelk\\vrelk.ini";
  const std::string named = "C:\\vrelk\\vrelk.ini.rozazidi-rollback";
  const std::vector<std::string> lines = LineTextsOf(
      messages::WriteFailed(path, platform::Status::Failed(FailureCause::NameTaken, "a folder", named)));
  EXPECT_EQ(lines, ExpectedLines(path, FailureCause::NameTaken, named));
  for (const std::string& line : lines) EXPECT_EQ(line.find("a folder"), std::string::npos) << "the system's words";
}

// The failure message of the program, with one of the given causes named.
void ExpectFailureNaming(const Program& p, std::initializer_list<FailureCause> causes) {
  const std::vector<std::string> shown = LineTextsOf(p.LastBoxText());
  for (FailureCause cause : causes) {
    if (shown == ExpectedLines(p.IniPath(), cause, "")) return;
  }
  ADD_FAILURE() << "the failure message names none of the expected causes:\n" << p.LastBoxText();
}

TEST(WriteFailure, AFileUnreadableAtStartIsNamedAndNeverWrittenOver) {
  Program p;
  p.PutUnreadableIni();
  p.toolkit().ExpectBoxOfAnyText(std::string(messages::kUnreadableAtStartTitle), BoxStyle::Exclamation);  // the start-up notice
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
