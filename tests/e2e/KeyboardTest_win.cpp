// The main window worked from the keyboard alone: access keys, arrows inside an
// option group, Tab between stops, Space on the check box, a box answered by key.
#include <gtest/gtest.h>

#include "tests/e2e/ClientFolder.h"
#include "tests/e2e/MainWindowIds.h"
#include "tests/e2e/Program.h"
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

}  // namespace
}  // namespace e2e
