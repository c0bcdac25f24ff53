// Start-up as the user sees it: the client check, the settings shown from the
// file, and a second copy refused, bringing the first one to the front.
#include <windows.h>

#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/ClientFolder.h"
#include "tests/e2e/MainWindowIds.h"
#include "tests/e2e/Program.h"
#include "tests/e2e/WizardSteps.h"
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

// A window of another program, in front of the given one and larger: the
// test's own, on a thread of its own that answers its messages as a program's
// window does.
class CoveringWindow {
 public:
  explicit CoveringWindow(WindowHandle under) {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, under, ready] {
      threadId_ = GetCurrentThreadId();
      RECT r{};
      GetWindowRect(static_cast<HWND>(under), &r);
      hwnd_ = CreateWindowExW(0, L"STATIC", L"another program", WS_POPUP | WS_BORDER | WS_VISIBLE,
                              r.left - 40, r.top - 40, r.right - r.left + 80, r.bottom - r.top + 80,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
      SetForegroundWindow(hwnd_);
      SetEvent(ready);
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      DestroyWindow(hwnd_);
    });
    WaitForSingleObject(ready, kTimeoutMs);
    CloseHandle(ready);
  }
  ~CoveringWindow() {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  CoveringWindow(const CoveringWindow&) = delete;
  CoveringWindow& operator=(const CoveringWindow&) = delete;

  HWND hwnd() const { return hwnd_; }

 private:
  std::thread thread_;
  DWORD threadId_ = 0;
  HWND hwnd_ = nullptr;
};

// A second copy ends without a window or box of its own, and the user finds the
// first one in front: its main window, restored if it was minimised, or the
// wizard open over it.
TEST(Startup, ASecondCopyEndsSilentlyAndBringsTheFirstToTheFront) {
  // Each time another program's window comes in front of it too.
  enum class Away { Minimised, Covered, CoveredWithTheWizardOpen };
  struct Row {
    const char* name;
    Away away;
  };
  const Row rows[] = {
      {"minimised", Away::Minimised},
      {"covered by another window", Away::Covered},
      {"the wizard open, covered", Away::CoveredWithTheWizardOpen},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClientFolder folder("dialup-ogr-first.ini");
    Program first(folder);
    HWND main = static_cast<HWND>(first.WaitWindow(kMainCaption));
    ASSERT_NE(main, nullptr);
    HWND expected = main;
    if (row.away == Away::CoveredWithTheWizardOpen) {
      ASSERT_TRUE(OpenWizard(first));
      expected = static_cast<HWND>(first.ShownWindow(kWizardCaption));
    }
    if (row.away == Away::Minimised) {
      ShowWindow(main, SW_MINIMIZE);
      ASSERT_TRUE(WaitUntil([&] { return IsIconic(main); }));
    }
    // Another program in front, also of a minimised window, which may stay active.
    CoveringWindow cover(main);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == cover.hwnd(); }));
    first.WaitIdle();

    Program second(folder);
    bool showedSomething = false;
    const bool ended = WaitUntil([&] {
      showedSomething = showedSomething || second.HasAnyWindow();
      return !second.Running();
    });
    EXPECT_TRUE(ended);
    EXPECT_FALSE(showedSomething) << "the second copy showed a window or a box";
    EXPECT_EQ(second.exitCode(), 0u);

    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == expected; }))
        << "the first copy's window is not in front";
    EXPECT_FALSE(IsIconic(main));
    EXPECT_TRUE(IsWindowVisible(expected));
    EXPECT_TRUE(first.Running());
    EXPECT_FALSE(first.BoxShown());
    if (row.away == Away::Covered) Program::Screenshot("second-copy-brings-the-first-forward");
  }
}

}  // namespace
}  // namespace e2e
