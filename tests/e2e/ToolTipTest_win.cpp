// Tool tips as the user sees them: the real pointer rests on a control and its
// tip shows, read back from the program's tool tip window. Every control with a
// tip in the two windows' tables, frames at their border, their caption and
// their empty inside, and buttons also while disabled.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/WideText.h"
#include "tests/e2e/ClientFolder.h"
#include "tests/e2e/MainWindowIds.h"
#include "tests/e2e/Program.h"
#include "tests/e2e/RealInput.h"
#include "tests/e2e/Waiting.h"

namespace e2e {
namespace {

using platform::win::Narrow;
using toolkit::win32::ControlId;

// Where on the control the pointer rests.
enum class Spot { Centre, Border, Caption, Inside };

const char* SpotName(Spot s) {
  switch (s) {
    case Spot::Centre: return "centre";
    case Spot::Border: return "border";
    case Spot::Caption: return "caption";
    case Spot::Inside: return "inside";
  }
  return "?";
}

struct Row {
  int tab;
  const char* name;
  Spot spot;
  const char* tip;
};

constexpr const char* kIdTip = "必須項目。絶対に書くにゅ。";
constexpr const char* kProjectTip = "おすすめは「一途にOGR」だにゅ。";
constexpr const char* kNetworkTip = "フレッツはダイアルアップ接続だけど、「常時接続」を選ぶにゅ。";
constexpr const char* kBufWizTip = "見習いリトルウィッチは、とりあえずボタンを押すにゅ。";

const Row kMainRows[] = {
    {0, "lblId", Spot::Centre, kIdTip},
    {1, "txtId", Spot::Centre, kIdTip},
    {2, "fraProject", Spot::Border, kProjectTip},
    {2, "fraProject", Spot::Caption, kProjectTip},
    {2, "fraProject", Spot::Inside, kProjectTip},
    {3, "optProject 0", Spot::Centre, kProjectTip},
    {4, "optProject 1", Spot::Centre, kProjectTip},
    {5, "optProject 2", Spot::Centre, kProjectTip},
    {6, "optProject 3", Spot::Centre, kProjectTip},
    {7, "fraNetwork", Spot::Border, kNetworkTip},
    {7, "fraNetwork", Spot::Caption, kNetworkTip},
    {7, "fraNetwork", Spot::Inside, kNetworkTip},
    {8, "optNetwork 0", Spot::Centre, kNetworkTip},
    {9, "optNetwork 1", Spot::Centre, kNetworkTip},
    {10, "cmdNetwork", Spot::Centre, kNetworkTip},
    {11, "cmdBufWiz", Spot::Centre, kBufWizTip},
    {13, "cmdMain 2", Spot::Centre, "読むにゅ。"},
    {14, "cmdMain 0", Spot::Centre, "これでいくにゅ。"},
    {15, "cmdMain 1", Spot::Centre, "やっぱやめたにゅ。"},
    {16, "chkExpert", Spot::Centre, "己を知らぬものはチェックしちゃダメにゅ。"},
};

constexpr const char* kCpuTip = "見栄張っちゃダメにゅ。";
constexpr const char* kWorkingTip = "適当で良いにゅ。ちょっと多めが良いかも。";
constexpr const char* kOmakeTip = "どっちも嫌いにゅ。";

const Row kWizardRows[] = {
    {0, "fraCpu", Spot::Border, kCpuTip},
    {0, "fraCpu", Spot::Caption, kCpuTip},
    {0, "fraCpu", Spot::Inside, kCpuTip},
    {1, "cboCpu", Spot::Centre, kCpuTip},
    {2, "txtCpu", Spot::Centre, kCpuTip},
    {3, "lblCpu", Spot::Centre, kCpuTip},
    {4, "lblWorking 0", Spot::Centre, kWorkingTip},
    {5, "txtWorking", Spot::Centre, kWorkingTip},
    {6, "lblWorking 1", Spot::Centre, kWorkingTip},
    {7, "fraOmake", Spot::Border, kOmakeTip},
    {7, "fraOmake", Spot::Caption, kOmakeTip},
    {7, "fraOmake", Spot::Inside, kOmakeTip},
    {8, "optOmake 0", Spot::Centre, kOmakeTip},
    {9, "optOmake 1", Spot::Centre, kOmakeTip},
    {10, "cmdBufSet 0", Spot::Centre, "これでいくにゅ。"},
    {11, "cmdBufSet 1", Spot::Centre, "やっぱやめるにゅ。"},
};

HWND H(WindowHandle h) { return static_cast<HWND>(h); }

struct TipSearch {
  DWORD processId;
  std::vector<std::string> shown;
};

BOOL CALLBACK CollectTip(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<TipSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != search->processId || !IsWindowVisible(hwnd)) return TRUE;
  wchar_t cls[64];
  GetClassNameW(hwnd, cls, 64);
  if (_wcsicmp(cls, TOOLTIPS_CLASSW) != 0) return TRUE;
  wchar_t text[512];
  DWORD_PTR length = 0;
  if (SendMessageTimeoutW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                          2000, &length))
    search->shown.push_back(Narrow(std::wstring_view(text, static_cast<size_t>(length))));
  return TRUE;
}

// The texts of the program's tool tips on screen.
std::vector<std::string> ShownTips(HWND window) {
  TipSearch search{0, {}};
  GetWindowThreadProcessId(window, &search.processId);
  EnumWindows(CollectTip, reinterpret_cast<LPARAM>(&search));
  return search.shown;
}

// A point of the control, in screen coordinates. A frame's inside is a point
// that no control it holds covers.
ScreenPoint PointOn(HWND control, Spot spot) {
  RECT r{};
  GetWindowRect(control, &r);
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);  // the program's too: one setting
  ReleaseDC(nullptr, screen);
  auto px = [&](int at96) { return MulDiv(at96, dpi, 96); };
  switch (spot) {
    case Spot::Centre: return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    case Spot::Border: return {r.left + px(1), (r.top + r.bottom) / 2};
    case Spot::Caption: return {r.left + px(20), r.top + px(6)};
    case Spot::Inside: return {r.right - px(8), r.bottom - px(8)};
  }
  return {r.left, r.top};
}

// What the window holds under a point: the top control there, as the mouse
// would find it if every control took it.
HWND ChildAt(HWND window, ScreenPoint p) {
  POINT client{p.x, p.y};
  ScreenToClient(window, &client);
  return ChildWindowFromPointEx(window, client, CWP_SKIPINVISIBLE);
}

// Out of every window of the program: over the bare desktop, no tip may show.
void PointerAway(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  MovePointer(ScreenPoint{r.left > 20 ? 5 : r.right + 20, 5});
  if (!WaitUntil([&] { return ShownTips(window).empty(); }))
    ADD_FAILURE() << "a tip stays after the pointer left";
}

void ExpectTips(HWND window, const Row* rows, size_t count, const char* what) {
  for (size_t i = 0; i < count; ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(std::string(what) + " " + row.name + " at its " + SpotName(row.spot));
    HWND control = GetDlgItem(window, ControlId(row.tab));
    ASSERT_NE(control, nullptr);
    const ScreenPoint p = PointOn(control, row.spot);
    if (row.spot != Spot::Centre) {
      EXPECT_EQ(ChildAt(window, p), control) << "the point is not on the frame alone";
    }
    PointerAway(window);
    MovePointer(p);
    std::vector<std::string> shown;
    const bool appeared = WaitUntil([&] {
      shown = ShownTips(window);
      return !shown.empty() && shown.front() == row.tip;
    });
    if (!appeared) {
      ADD_FAILURE() << "no tip \"" << row.tip << "\"; shown: "
                    << (shown.empty() ? std::string("none") : shown.front());
      Program::Screenshot(std::string("failed-tip-") + what + "-" + std::to_string(row.tab) +
                          "-" + SpotName(row.spot));
    }
  }
  PointerAway(window);
}

TEST(ToolTips, EveryControlOfTheMainWindowShowsItsTip) {
  ClientFolder folder("dialup-ogr-first.ini");  // every button enabled
  Program program(folder);
  HWND window = H(program.WaitWindow(kMainCaption));
  ASSERT_NE(window, nullptr);
  ExpectTips(window, kMainRows, std::size(kMainRows), "main");
}

TEST(ToolTips, DisabledButtonsShowTheirTips) {
  ClientFolder folder("permanent-rc5-first.ini");  // the wizard and router buttons disabled
  Program program(folder);
  HWND window = H(program.WaitWindow(kMainCaption));
  ASSERT_NE(window, nullptr);
  ASSERT_FALSE(program.Enabled(main_window::kCmdNetwork));
  ASSERT_FALSE(program.Enabled(main_window::kCmdBufWiz));
  const Row rows[] = {
      {10, "cmdNetwork", Spot::Centre, kNetworkTip},
      {11, "cmdBufWiz", Spot::Centre, kBufWizTip},
      {7, "fraNetwork", Spot::Inside, kNetworkTip},
  };
  ExpectTips(window, rows, std::size(rows), "disabled");
}

TEST(ToolTips, EveryControlOfTheWizardShowsItsTip) {
  ClientFolder folder("dialup-ogr-first.ini");
  Program program(folder);
  ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
  program.Click(main_window::kCmdBufWiz);
  HWND wizard = H(program.WaitWindow(kWizardCaption));
  ASSERT_NE(wizard, nullptr);
  ExpectTips(wizard, kWizardRows, std::size(kWizardRows), "wizard");
}

}  // namespace
}  // namespace e2e
