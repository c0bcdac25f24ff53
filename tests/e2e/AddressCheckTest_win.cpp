// The address check: whatever tries to move the focus out of a wrong address
// (a click on a button, Tab) is refused with a message, and the focus stays.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/e2e/ClientFolder.h"
#include "tests/e2e/MainWindowIds.h"
#include "tests/e2e/Program.h"
#include "ui/Messages.h"

namespace e2e {
namespace {

using namespace main_window;
namespace messages = ui::messages;

TEST(AddressCheck, RefusesAWrongAddressAndKeepsTheFocus) {
  struct Row {
    const char* name;
    const char* address;
    std::string message;
    std::function<void(Program&)> leave;
  };
  const Row rows[] = {
      {"empty, click on quit", "", std::string(messages::kAddressEmpty), [](Program& p) { p.Click(kCmdQuit); }},
      {"empty, Tab", "", std::string(messages::kAddressEmpty), [](Program& p) { p.PressKey(key::kTab); }},
      {"no at sign, click on write", "nobody.example.jp", std::string(messages::kAddressWithoutAt),
       [](Program& p) { p.Click(kCmdWrite); }},
      {"full-width at sign, click on an option", "mimi＠example.jp", std::string(messages::kAddressWithoutAt),
       [](Program& p) { p.Click(kOptProject[3]); }},
      {"no at sign, Alt+L", "mimi", std::string(messages::kAddressWithoutAt),
       [](Program& p) { p.PressKey('L', key::kAlt); }},
      // A letter code page 932 lacks, named in the message.
      {"a letter the file cannot hold, click on write", "mimi@exämple.jp", messages::UnusableCharacters({"ä"}),
       [](Program& p) { p.Click(kCmdWrite); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClientFolder folder("dialup-ogr-first.ini");
    Program program(folder);
    ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
    program.Retype(kTxtId, row.address);

    row.leave(program);
    EXPECT_EQ(program.WaitBox(messages::kWrongTitle), row.message);
    program.AnswerBox(answer::kOk);
    EXPECT_TRUE(WaitUntil([&] { return program.FocusedId() == kTxtId; }));
    program.WaitIdle();
    // The input that would have left the box did nothing else.
    EXPECT_TRUE(program.Running());
    EXPECT_FALSE(program.BoxShown());
    EXPECT_EQ(program.FocusedId(), kTxtId);
    EXPECT_TRUE(program.Checked(kOptProject[2]));
    EXPECT_TRUE(program.Checked(kOptNetwork[1]));
    EXPECT_EQ(program.Text(kTxtId), row.address);

    program.ClickCloseBox();  // no check on the way out
    EXPECT_TRUE(program.WaitExit());
    EXPECT_FALSE(program.BoxShown());
    EXPECT_EQ(folder.IniBytes(), Fixture("dialup-ogr-first.ini"));
  }
}

// A right click takes the focus into no control but a text box, and this window
// has one: a right click anywhere else leaves a wrong address alone, unchecked.
TEST(AddressCheck, ARightClickElsewhereNeitherMovesTheFocusNorChecks) {
  ClientFolder folder("dialup-ogr-first.ini");
  Program program(folder);
  ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
  program.Retype(kTxtId, "");
  for (int id : {kCmdQuit, kOptProject[3], kChkExpert, kCmdWrite}) {
    SCOPED_TRACE(id);
    program.RightClick(id);
    program.WaitIdle();
    EXPECT_FALSE(program.BoxShown());
    EXPECT_FALSE(program.MenuShown());
    EXPECT_EQ(program.FocusedId(), kTxtId);
  }
  EXPECT_TRUE(program.Running());
  EXPECT_TRUE(program.Checked(kOptProject[2]));
  EXPECT_FALSE(program.Checked(kChkExpert));

  program.ClickCloseBox();
  EXPECT_TRUE(program.WaitExit());
  EXPECT_EQ(folder.IniBytes(), Fixture("dialup-ogr-first.ini"));
}

TEST(AddressCheck, AcceptsAnyTextWithAnAtSign) {
  ClientFolder folder("permanent-rc5-first.ini");
  Program program(folder);
  ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
  program.Retype(kTxtId, " @ ");
  program.Click(kOptProject[2]);
  EXPECT_TRUE(WaitUntil([&] { return program.Checked(kOptProject[2]); }));
  EXPECT_EQ(program.FocusedId(), kOptProject[2]);
  EXPECT_FALSE(program.BoxShown());
  program.Click(kCmdQuit);
  EXPECT_TRUE(program.WaitExit());
  EXPECT_EQ(folder.IniBytes(), Fixture("permanent-rc5-first.ini"));
}

}  // namespace
}  // namespace e2e
