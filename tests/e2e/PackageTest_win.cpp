// The download: the program from the unpacked archive, copied into a client
// folder as its readme says, starts there and shows its window.
#include <gtest/gtest.h>

#include "tests/e2e/ClientFolder.h"
#include "tests/e2e/MainWindowIds.h"
#include "tests/e2e/Program.h"

namespace e2e {
namespace {

TEST(Package, TheUnpackedProgramStartsInAClientFolder) {
  ClientFolder folder("dialup-ogr-first.ini");
  Program program(folder);
  ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
  EXPECT_TRUE(WaitUntil([&] { return program.FocusedId() == main_window::kTxtId; }));
  EXPECT_TRUE(program.Checked(main_window::kOptNetwork[1]));
  Program::Screenshot("package-main-window");
  program.Click(main_window::kCmdQuit);
  EXPECT_TRUE(program.WaitExit());
  EXPECT_EQ(folder.IniBytes(), Fixture("dialup-ogr-first.ini"));
}

}  // namespace
}  // namespace e2e
