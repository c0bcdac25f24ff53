// The main window at 144 DPI: the layout in twips is scaled to the screen, not
// drawn at 96 DPI's pixel sizes; also the way older Windows versions give the
// DPI, with the functions Windows 10 added hidden from the program.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/ClientFolder.h"
#include "tests/e2e/MainWindowIds.h"
#include "tests/e2e/Program.h"
#include "tests/e2e/RealInput.h"
#include "tests/e2e/WizardSteps.h"
#include "tests/support/UserDpi.h"

namespace e2e {
namespace {

using namespace main_window;

using test_support::UserDpi;

RECT ClientRectOf(HWND window, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Set while the program starts, it hides the per-window DPI functions.
class OldDpiApi {
 public:
  explicit OldDpiApi(bool on) : on_(on) {
    if (on_) SetEnvironmentVariableW(L"ROZAZIDI_TEST_OLD_DPI_API", L"1");
  }
  ~OldDpiApi() {
    if (on_) SetEnvironmentVariableW(L"ROZAZIDI_TEST_OLD_DPI_API", nullptr);
  }

 private:
  bool on_;
};

TEST(Dpi, At144TheLayoutIsScaledByOneAndAHalf) {
  for (bool oldApi : {false, true}) {
    SCOPED_TRACE(oldApi ? "system DPI from the screen (Windows 7)" : "DPI per window");
    ClientFolder folder("permanent-rc5-first.ini");
    UserDpi dpi(144);
    OldDpiApi old(oldApi);
    Program program(folder);
    WindowHandle shown = program.WaitWindow(kMainCaption);
    ASSERT_NE(shown, nullptr);
    HWND window = static_cast<HWND>(shown);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, MulDiv(5508, 144, 1440));
    EXPECT_EQ(client.bottom, MulDiv(5856, 144, 1440));

    struct Row {
      int id;
      int left, top, right, bottom;  // twips, in the window
    };
    const Row rows[] = {
        {kTxtId, 1860, 180, 1860 + 3492, 180 + 372},
        {kOptNetwork[1], 120 + 300, 2160 + 780, 120 + 300 + 2472, 2160 + 780 + 372},
        {kCmdQuit, 3900, 5340, 3900 + 1452, 5340 + 372},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(row.id);
      const RECT r = ClientRectOf(window, static_cast<HWND>(program.Control(row.id)));
      EXPECT_EQ(r.left, MulDiv(row.left, 144, 1440));
      EXPECT_EQ(r.top, MulDiv(row.top, 144, 1440));
      EXPECT_EQ(r.right, MulDiv(row.right, 144, 1440));
      EXPECT_EQ(r.bottom, MulDiv(row.bottom, 144, 1440));
    }
    MovePointer(ScreenPoint{5, 5});  // no tool tip in the picture
    // The last controls may still be painting when the window first shows.
    program.WaitIdle();
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    Program::Screenshot(oldApi ? "main-window-144dpi-windows7" : "main-window-144dpi");
    program.Click(kCmdQuit);
    EXPECT_TRUE(program.WaitExit());
  }
}

// For a look at the wizard as scaled: its screenshot.
TEST(Dpi, At144TheWizardOpensScaled) {
  ClientFolder folder("dialup-ogr-first.ini");
  UserDpi dpi(144);
  Program program(folder);
  ASSERT_TRUE(OpenWizard(program));
  HWND wizard = static_cast<HWND>(program.ShownWindow(kWizardCaption));
  RECT client{};
  GetClientRect(wizard, &client);
  EXPECT_EQ(client.right, MulDiv(5640, 144, 1440));
  EXPECT_EQ(client.bottom, MulDiv(3744, 144, 1440));
  MovePointer(ScreenPoint{5, 5});  // no tool tip in the picture
  // The last controls may still be painting when the window first shows.
  program.WaitIdle();
  RedrawWindow(wizard, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  Program::Screenshot("buffer-wizard-144dpi");
  // The opened list, as wide as its longest entry.
  HWND list = static_cast<HWND>(program.Control(wizard::kCboCpu));
  program.PressKey(key::kDown, key::kAlt);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
  // The list may still be painting when it reports itself open.
  program.WaitIdle();
  if (HWND opened = FindWindowW(L"ComboLBox", nullptr))
    RedrawWindow(opened, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  Program::Screenshot("buffer-wizard-144dpi-list");
  program.PressKey(key::kEscape);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) == 0; }));
  program.PressKey(key::kEscape);
  EXPECT_TRUE(WaitUntil([&] { return program.ShownWindow(kWizardCaption) == nullptr; }));
}

}  // namespace
}  // namespace e2e
