// The main window worked from the keyboard alone: access keys, arrows inside an
// option group, Tab between stops, Space on the check box, a box answered by key.
#include <gtest/gtest.h>

#include <vector>

#include "tests/e2e/ClientFolder.h"
#include "tests/e2e/MainWindowIds.h"
#include "tests/e2e/Program.h"
#include "tests/e2e/WizardSteps.h"
#include "ui/Messages.h"

namespace e2e {
namespace {

using namespace main_window;
namespace messages = ui::messages;

TEST(Keyboard, AccessKeysArrowsAndTabDriveTheWindow) {
  ClientFolder folder("permanent-rc5-first.ini");
  Program program(folder);
  ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return program.FocusedId() == kTxtId; }));

  program.PressKey('D', key::kAlt);  // ダイアルアップ接続(&D)
  EXPECT_TRUE(WaitUntil([&] { return program.Checked(kOptNetwork[1]); }));
  EXPECT_FALSE(program.Checked(kOptNetwork[0]));
  EXPECT_TRUE(program.Enabled(kCmdBufWiz));
  EXPECT_TRUE(program.Enabled(kCmdNetwork));
  EXPECT_EQ(program.FocusedId(), kOptNetwork[1]);

  program.PressKey(key::kUp);  // back to 常時接続, selecting it
  EXPECT_TRUE(WaitUntil([&] { return program.Checked(kOptNetwork[0]); }));
  EXPECT_FALSE(program.Enabled(kCmdBufWiz));
  EXPECT_EQ(program.FocusedId(), kOptNetwork[0]);

  program.PressKey(key::kTab, key::kShift);  // the project group, at its selected option
  EXPECT_TRUE(WaitUntil([&] { return program.FocusedId() == kOptProject[1]; }));
  program.PressKey(key::kRight);
  EXPECT_TRUE(WaitUntil([&] { return program.Checked(kOptProject[2]); }));

  program.PressKey('I', key::kAlt);  // the label's key leads to the address box
  EXPECT_TRUE(WaitUntil([&] { return program.FocusedId() == kTxtId; }));

  program.PressKey('E', key::kAlt);  // the expert box asks first
  EXPECT_EQ(program.WaitBox(messages::kExpertTitle), messages::ExpertQuestion());
  program.PressKey('N');  // いいえ(&N)
  EXPECT_TRUE(WaitUntil([&] { return !program.BoxShown(); }));
  EXPECT_TRUE(WaitUntil([&] { return !program.Checked(kChkExpert); })) << "No unticks the box";
  EXPECT_TRUE(WaitUntil([&] { return program.FocusedId() == kChkExpert; }));

  program.PressKey('X', key::kAlt);  // おわるにゅ(&X)
  EXPECT_TRUE(program.WaitExit());
  EXPECT_EQ(folder.IniBytes(), Fixture("permanent-rc5-first.ini"));
}

// Tab and Shift+Tab go round the stops of each window in the order of its
// layout table (an option group at its selected option), whatever order the
// controls have on screen.
void ExpectTabCycle(Program& program, const std::vector<int>& stops) {
  ASSERT_TRUE(WaitUntil([&] { return program.FocusedId() == stops.front(); }));
  for (size_t i = 1; i <= stops.size(); ++i) {
    const int next = stops[i % stops.size()];
    program.PressKey(key::kTab);
    EXPECT_TRUE(WaitUntil([&] { return program.FocusedId() == next; })) << "Tab to " << next;
  }
  for (size_t i = stops.size(); i > 0; --i) {
    const int previous = stops[i - 1];
    program.PressKey(key::kTab, key::kShift);
    EXPECT_TRUE(WaitUntil([&] { return program.FocusedId() == previous; })) << "Shift+Tab to " << previous;
  }
}

TEST(Keyboard, TabFollowsTheTabOrderOfBothWindows) {
  ClientFolder folder("dialup-ogr-first.ini");  // 本命OGR、義理RC5 and dial-up selected
  Program program(folder);
  ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
  ExpectTabCycle(program, {kTxtId, kOptProject[2], kOptNetwork[1], kCmdNetwork, kCmdBufWiz,
                           kCmdAbout, kCmdWrite, kCmdQuit, kChkExpert});

  ASSERT_TRUE(OpenWizard(program));
  ExpectTabCycle(program, {wizard::kCboCpu, wizard::kTxtCpu, wizard::kTxtWorking, wizard::Id("optOmake", 0),
                           wizard::kOk, wizard::kCancel});
  program.PressKey(key::kEscape);
  ASSERT_TRUE(BackInTheMainWindow(program));
  program.ClickCloseBox();
  EXPECT_TRUE(program.WaitExit());
  EXPECT_EQ(folder.IniBytes(), Fixture("dialup-ogr-first.ini"));
}

}  // namespace
}  // namespace e2e
