// Writing vrelk.ini from the main window, checked by the exact bytes the program
// leaves in the file (golden files under tests/data/e2e/written/) and by the
// boxes on the way, as the program makes their texts (MessageTextsTest types
// them out). A refused write and what its advice leads to: FailureMessagesTest.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/win/WideText.h"
#include "tests/e2e/ClientFolder.h"
#include "tests/e2e/MainWindowIds.h"
#include "tests/e2e/Program.h"
#include "tests/e2e/WizardSteps.h"
#include "ui/Messages.h"

namespace e2e {

using platform::win::Narrow;
using platform::win::Widen;
namespace {

using namespace main_window;

namespace messages = ui::messages;

// The failure message for the folder's vrelk.ini naming that cause.
std::string WriteFailed(const ClientFolder& folder, config::FailureCause cause) {
  return messages::WriteFailed(Narrow(folder.ini()), config::Status::Failed(cause));
}

// After a write: the success message, then the end of the program.
void ExpectSuccessAndEnd(Program& program) {
  EXPECT_EQ(program.WaitBox(messages::kAboutTitle), messages::WriteSucceeded());
  program.AnswerBox(answer::kOk);
  EXPECT_TRUE(program.WaitExit());
}

TEST(Write, DialUpQuestionYesWritesNothingNoWritesInFull) {
  ClientFolder folder("dialup-ogr-first.ini");
  Program program(folder);
  ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);

  program.Click(kCmdWrite);
  EXPECT_EQ(program.WaitBox(messages::kAbortTitle), messages::WizardNotRunQuestion());
  program.AnswerBox(answer::kYes);
  EXPECT_TRUE(WaitUntil([&] { return program.FocusedId() == kCmdWrite; }));
  program.WaitIdle();
  EXPECT_TRUE(program.Running());
  EXPECT_NE(program.ShownWindow(kMainCaption), nullptr);
  EXPECT_EQ(folder.IniBytes(), Fixture("dialup-ogr-first.ini"));

  program.Click(kCmdWrite);
  EXPECT_EQ(program.WaitBox(messages::kAbortTitle), messages::WizardNotRunQuestion());
  program.AnswerBox(answer::kNo);
  ExpectSuccessAndEnd(program);
  EXPECT_EQ(folder.IniBytes(), Fixture("written/dialup-ogr-first.full.ini"));
}

TEST(Write, PermanentConnectionByEnter) {
  ClientFolder folder("permanent-rc5-first.ini");
  Program program(folder);
  ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
  program.PressKey(key::kReturn);  // the default button, from the address box
  ExpectSuccessAndEnd(program);
  EXPECT_EQ(folder.IniBytes(), Fixture("written/permanent-rc5-first.full.ini"));
}

TEST(Write, ExpertWriteTouchesTheProjectKeysOnly) {
  ClientFolder folder("dialup-ogr-first.ini");
  Program program(folder);
  ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
  program.Click(kChkExpert);
  EXPECT_EQ(program.WaitBox(messages::kExpertTitle), messages::ExpertQuestion());
  program.AnswerBox(answer::kYes);
  EXPECT_TRUE(program.Checked(kChkExpert));

  program.Click(kCmdWrite);  // dial-up, wizard not run: still no question
  ExpectSuccessAndEnd(program);
  EXPECT_EQ(folder.IniBytes(), Fixture("written/dialup-ogr-first.expert.ini"));
}

// After OK in the wizard the write asks nothing and writes the estimate of the
// entries the wizard held.
TEST(Write, AfterTheWizardNoQuestionAndItsEstimateIsWritten) {
  struct Row {
    const char* name;
    std::function<void(Program&)> enter;  // entries changed in the wizard before OK
    const char* written;
  };
  const Row rows[] = {
      {"the entries it opens with",
       [](Program&) { Program::Screenshot("buffer-wizard"); },
       "written/dialup-ogr-first.wizard.ini"},
      // RC5 1950 and OGR 10 estimated; OGR comes first, so only its threshold is kept.
      {"entries chosen",
       [](Program& p) {
         p.PressKey(key::kDown);  // from entry 5 to "AMD Athlon, Duron"
         EXPECT_TRUE(WaitUntil([&] { return p.Text(wizard::kCboCpu) == "AMD Athlon, Duron"; }));
         p.Retype(wizard::kTxtCpu, "1000");
         p.Retype(wizard::kTxtWorking, "24");
       },
       "written/dialup-ogr-first.athlon.ini"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClientFolder folder("dialup-ogr-first.ini");
    Program program(folder);
    ASSERT_TRUE(OpenWizard(program));
    row.enter(program);
    program.Click(wizard::kOk);
    ASSERT_TRUE(BackInTheMainWindow(program)) << "the focus goes back where it was";
    program.Click(kCmdWrite);
    ExpectSuccessAndEnd(program);
    EXPECT_EQ(folder.IniBytes(), Fixture(row.written));
  }
}

TEST(Write, EscapeShowsTheAboutTextAndTheWindowStays) {
  ClientFolder folder("permanent-rc5-first.ini");
  Program program(folder);
  ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
  program.PressKey(key::kEscape);
  const std::string about = program.WaitBox(messages::kAboutTitle);
  EXPECT_EQ(about, messages::AboutText(465, 1, 2000));
  program.AnswerBox(answer::kOk);
  EXPECT_TRUE(WaitUntil([&] { return program.FocusedId() == kTxtId; }));
  program.WaitIdle();
  EXPECT_TRUE(program.Running());
  program.Click(kCmdQuit);
  EXPECT_TRUE(program.WaitExit());
  EXPECT_EQ(folder.IniBytes(), Fixture("permanent-rc5-first.ini"));
}

// A file that no one else could open at start-up is never written over later,
// and the message says so.
TEST(Write, AFileUnreadableAtStartIsNamedAndLeftAlone) {
  ClientFolder folder("permanent-rc5-first.ini");
  folder.LockIni(Hold::Exclusive);
  Program program(folder);
  EXPECT_EQ(program.WaitBox(messages::kUnreadableAtStartTitle), messages::UnreadableAtStart(Narrow(folder.ini())))
      << "told at start";
  folder.UnlockIni();
  program.AnswerBox(answer::kOk);
  ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
  program.Retype(kTxtId, "mimi@example.jp");
  program.Click(kCmdWrite);
  EXPECT_EQ(program.WaitBox(messages::kWriteFailedTitle), WriteFailed(folder, config::FailureCause::UnreadableAtStart));
  program.WaitIdle();
  Program::Screenshot("write-failed-unreadable-at-start");
  program.AnswerBox(answer::kOk);
  EXPECT_TRUE(WaitUntil([&] { return program.FocusedId() == kCmdWrite; }));
  EXPECT_TRUE(program.Running());
  EXPECT_EQ(folder.IniBytes(), Fixture("permanent-rc5-first.ini"));
  program.Click(kCmdQuit);
  EXPECT_TRUE(program.WaitExit());
}

}  // namespace
}  // namespace e2e
