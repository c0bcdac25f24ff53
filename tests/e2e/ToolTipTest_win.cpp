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
#include "tests/e2e/WizardSteps.h"

namespace e2e {
namespace {

using platform::win::Narrow;

// Where on the control the pointer rests.
enum class Spot { Centre, Border, Caption, Inside };

// The words go into the failure trace and into screenshot file names, so they stay plain ASCII.
const char* SpotName(Spot s) {
  switch (s) {
    case Spot::Centre: return "centre";
    case Spot::Border: return "border";
    case Spot::Caption: return "caption";
    case Spot::Inside: return "inside";
  }
  return "?";
}

// The tip each row expects is the one the window's layout gives its control.
struct Row {
  const char* name;
  int index;  // element of an indexed group, or kNoIndex
  Spot spot;
};

constexpr int kNoIndex = toolkit::kNoIndex;

const Row kMainRows[] = {
    {"lblId", kNoIndex, Spot::Centre},
    {"txtId", kNoIndex, Spot::Centre},
    {"fraProject", kNoIndex, Spot::Border},
    {"fraProject", kNoIndex, Spot::Caption},
    {"fraProject", kNoIndex, Spot::Inside},
    {"optProject", 0, Spot::Centre},
    {"optProject", 1, Spot::Centre},
    {"optProject", 2, Spot::Centre},
    {"optProject", 3, Spot::Centre},
    {"fraNetwork", kNoIndex, Spot::Border},
    {"fraNetwork", kNoIndex, Spot::Caption},
    {"fraNetwork", kNoIndex, Spot::Inside},
    {"optNetwork", 0, Spot::Centre},
    {"optNetwork", 1, Spot::Centre},
    {"cmdNetwork", kNoIndex, Spot::Centre},
    {"cmdBufWiz", kNoIndex, Spot::Centre},
    {"cmdMain", 2, Spot::Centre},
    {"cmdMain", 0, Spot::Centre},
    {"cmdMain", 1, Spot::Centre},
    {"chkExpert", kNoIndex, Spot::Centre},
};


const Row kWizardRows[] = {
    {"fraCpu", kNoIndex, Spot::Border},
    {"fraCpu", kNoIndex, Spot::Caption},
    {"fraCpu", kNoIndex, Spot::Inside},
    {"cboCpu", kNoIndex, Spot::Centre},
    {"txtCpu", kNoIndex, Spot::Centre},
    {"lblCpu", kNoIndex, Spot::Centre},
    {"lblWorking", 0, Spot::Centre},
    {"txtWorking", kNoIndex, Spot::Centre},
    {"lblWorking", 1, Spot::Centre},
    {"fraOmake", kNoIndex, Spot::Border},
    {"fraOmake", kNoIndex, Spot::Caption},
    {"fraOmake", kNoIndex, Spot::Inside},
    {"optOmake", 0, Spot::Centre},
    {"optOmake", 1, Spot::Centre},
    {"cmdBufSet", 0, Spot::Centre},
    {"cmdBufSet", 1, Spot::Centre},
};

HWND H(WindowHandle h) { return static_cast<HWND>(h); }

std::string_view TipOf(const toolkit::FormSpec& layout, std::string_view name, int index) {
  for (const toolkit::ControlSpec& c : layout.controls) {
    if (c.name == name && c.index == index) return c.toolTip;
  }
  return {};
}

// Collects the texts of all matching windows instead of stopping at the first, so that an empty
// list proves that no tip shows.
struct TipSearch {
  DWORD processId;
  std::vector<std::string> shown;
};

// Tool tips are top-level windows of their own, so EnumWindows reaches them. They exist while
// hidden too, which makes the visibility test the one that tells whether a tip shows. Returning
// TRUE throughout keeps the enumeration going.
BOOL CALLBACK CollectTip(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<TipSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != search->processId || !IsWindowVisible(hwnd)) return TRUE;
  wchar_t cls[64];
  GetClassNameW(hwnd, cls, 64);
  // Window class names do not depend on case, so the comparison ignores it.
  if (_wcsicmp(cls, TOOLTIPS_CLASSW) != 0) return TRUE;
  wchar_t text[512];
  DWORD_PTR length = 0;
  // A tip that goes away before it answers, or a program that hangs, adds nothing to the list; the
  // callers look again on their next poll.
  if (SendMessageTimeoutW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                          2000, &length))
    search->shown.push_back(Narrow(std::wstring_view(text, static_cast<size_t>(length))));
  return TRUE;
}

// The texts of the program's tool tips on screen.
std::vector<std::string> ShownTips(HWND window) {
  // The process is taken from the window, so tips belonging to any window of the program are
  // found.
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
  // Distances are given for 96 DPI and scaled with rounding: at 120 DPI, 20 becomes 25 and 6
  // becomes 8.
  auto px = [&](int at96) { return MulDiv(at96, dpi, 96); };
  // For a frame from 100,50 to 300,150 at 96 DPI, the border point is 101,100, the caption point
  // 120,56 and the inside point 292,142.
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
  // Skips invisible children but not disabled ones, so a disabled button lying over the frame is
  // still reported.
  return ChildWindowFromPointEx(window, client, CWP_SKIPINVISIBLE);
}

// Out of every window of the program: over the bare desktop, no tip may show.
void PointerAway(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  // Near the top left corner of the screen, unless the window starts within 20 pixels of the left
  // edge. With left 200 the point is 5,5; with left 0 and right 400 it is 420,5.
  MovePointer(ScreenPoint{r.left > 20 ? 5 : r.right + 20, 5});
  if (!WaitUntil([&] { return ShownTips(window).empty(); }))
    ADD_FAILURE() << "a tip stays after the pointer left";
}

void ExpectTips(HWND window, const toolkit::FormSpec& layout, const Row* rows, size_t count,
                const char* what) {
  for (size_t i = 0; i < count; ++i) {
    const Row& row = rows[i];
    const int id = ControlIdOf(layout, row.name, row.index);
    SCOPED_TRACE(std::string(what) + " " + row.name +
                 (row.index == kNoIndex ? std::string() : " " + std::to_string(row.index)) +
                 " at its " + SpotName(row.spot));
    HWND control = GetDlgItem(window, id);
    ASSERT_NE(control, nullptr);
    const std::string tip(TipOf(layout, row.name, row.index));
    ASSERT_FALSE(tip.empty()) << "the layout gives it no tip";
    const ScreenPoint p = PointOn(control, row.spot);
    if (row.spot != Spot::Centre) {
      EXPECT_EQ(ChildAt(window, p), control) << "the point is not on the frame alone";
    }
    PointerAway(window);
    MovePointer(p);
    std::vector<std::string> shown;
    const bool appeared = WaitUntil([&] {
      shown = ShownTips(window);
      return !shown.empty() && shown.front() == tip;
    });
    if (!appeared) {
      ADD_FAILURE() << "no tip \"" << tip << "\"; shown: "
                    << (shown.empty() ? std::string("none") : shown.front());
      Program::Screenshot(std::string("failed-tip-") + what + "-" + std::to_string(id) +
                          "-" + SpotName(row.spot));
    }
  }
  PointerAway(window);
}

// Does not close the window; the destructor of Program ends the process.
TEST(ToolTips, EveryControlOfTheMainWindowShowsItsTip) {
  ClientFolder folder("dialup-ogr-first.ini");  // every button enabled
  Program program(folder);
  HWND window = H(program.WaitWindow(kMainCaption));
  ASSERT_NE(window, nullptr);
  ExpectTips(window, ui::frmMainLayout(), kMainRows, std::size(kMainRows), "main");
}

TEST(ToolTips, DisabledButtonsShowTheirTips) {
  ClientFolder folder("permanent-rc5-first.ini");  // the wizard and router buttons disabled
  Program program(folder);
  HWND window = H(program.WaitWindow(kMainCaption));
  ASSERT_NE(window, nullptr);
  ASSERT_FALSE(program.Enabled(main_window::kCmdNetwork));
  ASSERT_FALSE(program.Enabled(main_window::kCmdBufWiz));
  const Row rows[] = {
      {"cmdNetwork", kNoIndex, Spot::Centre},
      {"cmdBufWiz", kNoIndex, Spot::Centre},
      {"fraNetwork", kNoIndex, Spot::Inside},
  };
  ExpectTips(window, ui::frmMainLayout(), rows, std::size(rows), "disabled");
}

TEST(ToolTips, EveryControlOfTheWizardShowsItsTip) {
  ClientFolder folder("dialup-ogr-first.ini");
  Program program(folder);
  ASSERT_TRUE(OpenWizard(program));
  // The wizard is another top-level window of the same process, so ShownTips finds its tips
  // through the same process ID.
  HWND wizard = H(program.ShownWindow(kWizardCaption));
  ExpectTips(wizard, ui::frmBufSetLayout(), kWizardRows, std::size(kWizardRows), "wizard");
}

}  // namespace
}  // namespace e2e
