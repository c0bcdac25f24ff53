// Start-up as the user sees it: the client check, the settings shown from the
// file, and a second copy refused.
#include <gtest/gtest.h>

#include "tests/e2e/ClientFolder.h"
#include "tests/e2e/MainWindowIds.h"
#include "tests/e2e/Program.h"
#include "ui/Messages.h"

namespace e2e {
namespace {

using namespace main_window;
namespace messages = ui::messages;

TEST(Startup, WithoutTheClientTellsSoAndEnds) {
  ClientFolder folder("permanent-rc5-first.ini", Client::Missing);
  Program program(folder);
  EXPECT_EQ(program.WaitBox(messages::kClientMissingTitle), messages::kClientMissing);
  EXPECT_EQ(program.ShownWindow(kMainCaption), nullptr) << "the main window must never show";
  program.AnswerBox(answer::kOk);
  EXPECT_TRUE(program.WaitExit());
  EXPECT_EQ(folder.IniBytes(), Fixture("permanent-rc5-first.ini"));
}

TEST(Startup, ShowsTheSettingsOfTheFile) {
  struct Row {
    const char* fixture;  // empty: no vrelk.ini
    int project;          // the optProject element selected
    int network;          // the optNetwork element selected
    const char* address;
  };
  const Row rows[] = {
      {"", 0, 0, ""},                               // construction defaults
      {"dialup-ogr-first.ini", 2, 1, "mimi@example.jp"},  // OGR first, checks 2
      {"permanent-rc5-first.ini", 1, 0, "rin@example.jp"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(*row.fixture ? row.fixture : "no vrelk.ini");
    ClientFolder folder(row.fixture);
    Program program(folder);
    ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(program.Checked(kOptProject[i]), i == row.project) << i;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(program.Checked(kOptNetwork[i]), i == row.network) << i;
    EXPECT_EQ(program.Enabled(kCmdBufWiz), row.network == 1);
    EXPECT_EQ(program.Enabled(kCmdNetwork), row.network == 1);
    EXPECT_EQ(program.Text(kTxtId), row.address);
    EXPECT_EQ(program.FocusedId(), kTxtId);
    if (row.project == 2) Program::Screenshot("main-window");

    program.ClickCloseBox();
    EXPECT_TRUE(program.WaitExit()) << "the close box ends the program";
    EXPECT_FALSE(program.BoxShown());
    if (*row.fixture)
      EXPECT_EQ(folder.IniBytes(), Fixture(row.fixture)) << "closing writes nothing";
    else
      EXPECT_FALSE(folder.HasIni());
  }
}

TEST(Startup, ASecondCopyEndsWithoutShowingAnything) {
  ClientFolder folder("permanent-rc5-first.ini");
  Program first(folder);
  ASSERT_NE(first.WaitWindow(kMainCaption), nullptr);

  Program second(folder);
  bool showedSomething = false;
  const bool ended = WaitUntil([&] {
    showedSomething = showedSomething || second.HasAnyWindow();
    return !second.Running();
  });
  EXPECT_TRUE(ended);
  EXPECT_FALSE(showedSomething);
  EXPECT_TRUE(first.Running());
  EXPECT_NE(first.ShownWindow(kMainCaption), nullptr);

  first.Click(kCmdQuit);
  EXPECT_TRUE(first.WaitExit());
  EXPECT_EQ(folder.IniBytes(), Fixture("permanent-rc5-first.ini"));
}

}  // namespace
}  // namespace e2e
