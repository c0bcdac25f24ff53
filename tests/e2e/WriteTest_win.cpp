// Writing vrelk.ini from the main window, checked by the exact bytes the program
// leaves in the file (golden files under tests/data/e2e/written/).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/win/WideText.h"
#include "tests/e2e/ClientFolder.h"
#include "tests/e2e/MainWindowIds.h"
#include "tests/e2e/Program.h"
#include "tests/e2e/WizardSteps.h"

namespace e2e {

using platform::win::Narrow;
using platform::win::Widen;
namespace {

using namespace main_window;

constexpr const char* kSuccessTitle = "～についてにゅ";
const std::string kSuccess =
    "設定の書き込みは無事終わったにゅ。\r\n\r\nvrelK を再起動するにゅ。\r\n"
    "方法がわからない人はWindowsを再起動すれば問題ないにゅ。";
const std::string kWizardNotRun =
    "餌やりウィザードが実行されていないにゅ。\r\n必ず一度は実行するのがおすすめにゅ。\r\n"
    "初めての人、環境を変えた人は必ず実行するにゅ。\r\n\r\n"
    "ウィザードを実行するために、設定書込を中断するにゅ?";

constexpr const char* kFailedTitle = "書き込めなかったにゅ";
// The reason and the advice of a failure message.
constexpr const char* kInUse =
    "ほかのプログラムがファイルを使ってるにゅ。\r\n"
    "vrelkやほかのプログラムを終わらせてから、もう一度「設定書込」を押すにゅ。";
constexpr const char* kReadOnly =
    "ファイルが読み取り専用になってるにゅ。\r\n"
    "vrelk.iniを右クリックして「プロパティ」を開き、「読み取り専用」のチェックを外すにゅ。";
constexpr const char* kRefusedByWindows =
    "Windowsに書き込みを断られたにゅ。\r\n"
    "Windowsを再起動してから、もう一度このプログラムで書き込むにゅ。";
constexpr const char* kUnreadableAtStart =
    "起動したときに読めなかったから、\r\n上書きしないでおいたにゅ。\r\n"
    "vrelk.iniを使っているプログラムを\r\n"
    "終わらせてから、このプログラムを\r\n"
    "起動し直すにゅ。";

// The failure message for the folder's vrelk.ini naming that cause.
std::string WriteFailed(const ClientFolder& folder, const char* cause) {
  return "vrelk.iniに書き込めなかったにゅ。\r\n" + Narrow(folder.ini()) + "\r\n" + cause;
}

// After a write: the success message, then the end of the program.
void ExpectSuccessAndEnd(Program& program) {
  EXPECT_EQ(program.WaitBox(kSuccessTitle), kSuccess);
  program.AnswerBox(answer::kOk);
  EXPECT_TRUE(program.WaitExit());
}

TEST(Write, DialUpQuestionYesWritesNothingNoWritesInFull) {
  ClientFolder folder("dialup-ogr-first.ini");
  Program program(folder);
  ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);

  program.Click(kCmdWrite);
  EXPECT_EQ(program.WaitBox("中断するにゅ?"), kWizardNotRun);
  program.AnswerBox(answer::kYes);
  EXPECT_TRUE(WaitUntil([&] { return program.FocusedId() == kCmdWrite; }));
  program.WaitIdle();
  EXPECT_TRUE(program.Running());
  EXPECT_NE(program.ShownWindow(kMainCaption), nullptr);
  EXPECT_EQ(folder.IniBytes(), Fixture("dialup-ogr-first.ini"));

  program.Click(kCmdWrite);
  EXPECT_EQ(program.WaitBox("中断するにゅ?"), kWizardNotRun);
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
  EXPECT_FALSE(program.WaitBox("嘘はダメにゅ").empty());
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
  const std::string about = program.WaitBox(kSuccessTitle);
  EXPECT_EQ(about.rfind("vrelk -config GUI  V.465.01.2000\r\n", 0), 0u) << about;
  program.AnswerBox(answer::kOk);
  EXPECT_TRUE(WaitUntil([&] { return program.FocusedId() == kTxtId; }));
  program.WaitIdle();
  EXPECT_TRUE(program.Running());
  program.Click(kCmdQuit);
  EXPECT_TRUE(program.WaitExit());
  EXPECT_EQ(folder.IniBytes(), Fixture("permanent-rc5-first.ini"));
}

// Each refusal is named; the window stays, and once the cause is mended the
// same write goes through. A cause the file store cannot tell yet comes as
// Windows' refusal.
TEST(Write, ARefusedWriteNamesItsCauseAndCanBeRepeated) {
  struct Row {
    const char* name;
    std::function<void(ClientFolder&)> refuse, mend;
    const char* cause;
  };
  const Row rows[] = {
      {"held open by another program", [](ClientFolder& f) { f.LockIni(); },
       [](ClientFolder& f) { f.UnlockIni(); }, kInUse},
      {"read-only", [](ClientFolder& f) { f.SetIniReadOnly(true); },
       [](ClientFolder& f) { f.SetIniReadOnly(false); }, kReadOnly},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClientFolder folder("permanent-rc5-first.ini");
    Program program(folder);
    ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
    row.refuse(folder);
    program.Click(kCmdWrite);
    const std::string text = program.WaitBox(kFailedTitle);
    EXPECT_TRUE(text == WriteFailed(folder, row.cause) || text == WriteFailed(folder, kRefusedByWindows))
        << text;
    program.AnswerBox(answer::kOk);
    EXPECT_TRUE(WaitUntil([&] { return program.FocusedId() == kCmdWrite; }));
    program.WaitIdle();
    EXPECT_TRUE(program.Running()) << "the window stays for another try";
    row.mend(folder);
    EXPECT_EQ(folder.IniBytes(), Fixture("permanent-rc5-first.ini"));

    program.Click(kCmdWrite);
    ExpectSuccessAndEnd(program);
    EXPECT_EQ(folder.IniBytes(), Fixture("written/permanent-rc5-first.full.ini"));
  }
}

// A file that no one else could open at start-up is never written over later,
// and the message says so.
TEST(Write, AFileUnreadableAtStartIsNamedAndLeftAlone) {
  ClientFolder folder("permanent-rc5-first.ini");
  folder.LockIni(Hold::Exclusive);
  Program program(folder);
  EXPECT_FALSE(program.WaitBox("vrelk.iniが読めなかったにゅ").empty()) << "told at start";
  folder.UnlockIni();
  program.AnswerBox(answer::kOk);
  ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
  program.Retype(kTxtId, "mimi@example.jp");
  program.Click(kCmdWrite);
  EXPECT_EQ(program.WaitBox(kFailedTitle), WriteFailed(folder, kUnreadableAtStart));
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
