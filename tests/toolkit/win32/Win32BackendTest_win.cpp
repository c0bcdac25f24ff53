// The Win32 back end on a small form of its own: what it builds from the form's
// table (IDs, scaled positions, styles, the font) and, with real input from a
// second thread, that the model decides what a click or key does.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "toolkit/Form.h"
#include "toolkit/win32/ControlIds.h"
#include "toolkit/win32/Win32Toolkit.h"
#include "tests/e2e/RealInput.h"
#include "tests/e2e/Waiting.h"

namespace {

using toolkit::ControlKind;
using toolkit::win32::ControlId;
namespace flags = toolkit::flags;

const toolkit::FormSpec kDemo{
    "frmDemo",
    "Win32 back end demo",
    4320,
    2880,
    {"ＭＳ Ｐゴシック", 10.2, 400, 128},
    {
        {"lblName", toolkit::kNoIndex, ControlKind::Label, "名前(&N):", {120, 120, 1200, 300}, 0, "", "ラベルにゅ", flags::Transparent},
        {"txtName", toolkit::kNoIndex, ControlKind::TextBox, "", {1440, 120, 2400, 300}, 1, "", "名前にゅ", flags::None},
        {"fraKind", toolkit::kNoIndex, ControlKind::Frame, "種類", {120, 600, 4000, 900}, 2, "", "種類にゅ", flags::None},
        {"optKind", 0, ControlKind::OptionButton, "いちご(&M)", {240, 300, 1600, 300}, 3, "fraKind", "", flags::Selected},
        {"optKind", 1, ControlKind::OptionButton, "さくら(&S)", {2040, 300, 1600, 300}, 4, "fraKind", "さくらにゅ", flags::None},
        {"cboPick", toolkit::kNoIndex, ControlKind::DropDownList, "", {120, 1620, 2400, 300}, 5, "", "", flags::None},
        {"chkMore", toolkit::kNoIndex, ControlKind::CheckBox, "もっと(&E)", {2640, 1620, 1500, 300}, 6, "", "", flags::None},
        {"cmdOk", toolkit::kNoIndex, ControlKind::CommandButton, "OK", {1440, 2280, 1200, 372}, 7, "", "", flags::Default},
        {"cmdQuit", toolkit::kNoIndex, ControlKind::CommandButton, "おわる(&X)", {2880, 2280, 1200, 372}, 8, "", "", flags::Cancel},
    }};

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64];
  GetClassNameW(hwnd, name, 64);
  return name;
}

HWND FindDemoWindow() {
  return FindWindowW(nullptr, L"Win32 back end demo");
}

TEST(Win32Backend, BuildsRealControlsFromTheTable) {
  toolkit::Win32Toolkit tk;
  toolkit::Form form(tk, kDemo);
  form.onLoad = [&] {
    form.AddItem(form("cboPick"), "one");
    form.AddItem(form("cboPick"), "two");
    form.SetListIndex(form("cboPick"), 1);
  };
  form.Show();
  HWND window = FindDemoWindow();
  ASSERT_NE(window, nullptr);

  const int dpi = static_cast<int>(GetDpiForWindow(window));
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, MulDiv(4320, dpi, 1440));
  EXPECT_EQ(client.bottom, MulDiv(2880, dpi, 1440));

  struct Row {
    int tab;
    const wchar_t* className;
    LONG styleBits;
    int left, top;  // twips in the window, frames' offsets included
  };
  const Row rows[] = {
      {0, L"Static", 0, 120, 120},
      {1, L"Edit", ES_AUTOHSCROLL, 1440, 120},
      {2, L"Button", BS_GROUPBOX, 120, 600},
      {3, L"Button", BS_RADIOBUTTON, 360, 900},
      {4, L"Button", BS_RADIOBUTTON, 2160, 900},
      {5, L"ComboBox", CBS_DROPDOWNLIST, 120, 1620},
      {6, L"Button", BS_CHECKBOX, 2640, 1620},
      {7, L"Button", BS_DEFPUSHBUTTON, 1440, 2280},
      {8, L"Button", BS_PUSHBUTTON, 2880, 2280},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("tab " + std::to_string(row.tab));
    HWND control = GetDlgItem(window, ControlId(row.tab));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(_wcsicmp(ClassOf(control).c_str(), row.className), 0);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    if (row.tab == 8 || row.tab == 3 || row.tab == 4 || row.tab == 6 || row.tab == 7 || row.tab == 2)
      EXPECT_EQ(style & BS_TYPEMASK, row.styleBits);
    else
      EXPECT_EQ(style & row.styleBits, row.styleBits);
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, MulDiv(row.left, dpi, 1440));
    EXPECT_EQ(r.top, MulDiv(row.top, dpi, 1440));
  }
  EXPECT_EQ(SendMessageW(GetDlgItem(window, ControlId(3)), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(GetDlgItem(window, ControlId(5)), CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(GetDlgItem(window, ControlId(5)), CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(GetFocus(), GetDlgItem(window, ControlId(1)));

  // One proportional Japanese font on every control, whatever is installed.
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(window, ControlId(0)), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  for (const Row& row : rows)
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(window, ControlId(row.tab)), WM_GETFONT, 0, 0)), font);
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SIZE narrow{}, wide{};
  GetTextExtentPoint32W(dc, L"iiiii", 5, &narrow);
  GetTextExtentPoint32W(dc, L"WWWWW", 5, &wide);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  EXPECT_EQ(metrics.tmCharSet, SHIFTJIS_CHARSET);
  EXPECT_LT(narrow.cx * 2, wide.cx) << "a fixed-pitch face was chosen";

  // The thick border shows what Enter clicks: a focused push button, else the default one.
  auto buttonType = [&](int tab) { return GetWindowLongW(GetDlgItem(window, ControlId(tab)), GWL_STYLE) & BS_TYPEMASK; };
  form.SetFocus(form("cmdQuit"));
  EXPECT_EQ(buttonType(8), BS_DEFPUSHBUTTON);
  EXPECT_EQ(buttonType(7), BS_PUSHBUTTON);
  form.SetFocus(form("chkMore"));
  EXPECT_EQ(buttonType(8), BS_PUSHBUTTON);
  EXPECT_EQ(buttonType(7), BS_DEFPUSHBUTTON);

  form.Unload();
  EXPECT_FALSE(IsWindow(window));
}

// The focus can reach a control without the model moving it there (Windows
// hands it on, or a click the model had agreed to): the model follows, and the
// thick border goes with it.
TEST(Win32Backend, FocusThatArrivesNativelyReachesTheModel) {
  toolkit::Win32Toolkit tk;
  toolkit::Form form(tk, kDemo);
  form.Show();
  HWND window = FindDemoWindow();
  ASSERT_NE(window, nullptr);
  auto buttonType = [&](int tab) { return GetWindowLongW(GetDlgItem(window, ControlId(tab)), GWL_STYLE) & BS_TYPEMASK; };
  ASSERT_EQ(form.focus(), &form("txtName"));

  struct Step {
    int tab;
    const char* control;
  };
  for (const Step& step : {Step{6, "chkMore"}, Step{8, "cmdQuit"}, Step{5, "cboPick"}, Step{1, "txtName"}}) {
    SCOPED_TRACE(step.control);
    ::SetFocus(GetDlgItem(window, ControlId(step.tab)));
    EXPECT_EQ(form.focus(), &form(step.control));
    EXPECT_EQ(buttonType(8), step.tab == 8 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    EXPECT_EQ(buttonType(7), step.tab == 8 ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON);
  }

  form.Unload();
  EXPECT_FALSE(IsWindow(window));
}

// What the model holds before the window opens is what the window opens with;
// a frame comes before the controls it holds in the z-order (where screen
// readers look), yet hides none of them.
TEST(Win32Backend, OpensWithTheModelsStateAndFramesHideNothing) {
  toolkit::Win32Toolkit tk;
  toolkit::Form form(tk, kDemo);
  form.onLoad = [&] {
    form.SetText(form("lblName"), "あだ名(&N):");
    form.SetValue(form("chkMore"), true);
    form.SetEnabled(form("cmdOk"), false);
    form.SetVisible(form("optKind", 1), false);
  };
  form.Show();
  HWND window = FindDemoWindow();
  ASSERT_NE(window, nullptr);
  auto control = [&](int tab) { return GetDlgItem(window, ControlId(tab)); };

  wchar_t text[64] = {};
  GetWindowTextW(control(0), text, 64);
  EXPECT_STREQ(text, L"あだ名(&N):");
  EXPECT_EQ(SendMessageW(control(6), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(control(7)));
  EXPECT_TRUE(IsWindowEnabled(control(8)));
  EXPECT_FALSE(IsWindowVisible(control(4)));
  EXPECT_TRUE(IsWindowVisible(control(3)));

  auto zOrder = [&](int tab) {  // 0 is the top
    int place = 0;
    for (HWND h = GetWindow(window, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT), ++place)
      if (h == control(tab)) return place;
    return -1;
  };
  EXPECT_LT(zOrder(2), zOrder(3)) << "the frame comes after its first option";
  EXPECT_LT(zOrder(2), zOrder(5)) << "the frame comes after a control after it";
  // What an option may draw on: all of it, the frame above it cutting nothing away.
  HWND option = control(3);
  HDC dc = GetDCEx(option, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
  RECT drawable{};
  EXPECT_EQ(GetClipBox(dc, &drawable), SIMPLEREGION) << "the frame cuts into its option";
  ReleaseDC(option, dc);
  RECT whole{};
  GetClientRect(option, &whole);
  EXPECT_TRUE(EqualRect(&drawable, &whole)) << "the option can draw only part of itself";
  form.Unload();
}

HWND TipsOf(HWND window) {
  HWND tips = nullptr;
  while ((tips = FindWindowExW(nullptr, tips, TOOLTIPS_CLASSW, nullptr)) != nullptr)
    if (GetWindow(tips, GW_OWNER) == window) return tips;
  return nullptr;
}

// The tip the window's own tools give at a point of its client area, where the
// mouse reaches the window itself; "(none)" if none.
std::wstring WindowTipAt(HWND tips, HWND window, POINT at) {
  wchar_t text[256] = {};
  TTHITTESTINFOW hit{};
  hit.hwnd = window;
  hit.pt = at;
  hit.ti.cbSize = sizeof hit.ti;
  hit.ti.lpszText = text;
  if (!SendMessageW(tips, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit))) return L"(none)";
  SendMessageW(tips, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&hit.ti));
  return text;
}

POINT CentreIn(HWND window, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A disabled control passes the mouse to its window: the tip must then come from
// a tool on the window covering the control, for as long as it stays disabled.
TEST(Win32Backend, ADisabledControlsTipComesFromItsWindow) {
  toolkit::Win32Toolkit tk;
  toolkit::Form form(tk, kDemo);
  form.onLoad = [&] { form.SetEnabled(form("txtName"), false); };
  form.Show();
  HWND window = FindDemoWindow();
  ASSERT_NE(window, nullptr);
  HWND tips = TipsOf(window);
  ASSERT_NE(tips, nullptr);
  const POINT box = CentreIn(window, GetDlgItem(window, ControlId(1)));
  EXPECT_EQ(WindowTipAt(tips, window, box), L"名前にゅ") << "disabled when the window opens";
  form.SetEnabled(form("txtName"), true);
  EXPECT_EQ(WindowTipAt(tips, window, box), L"(none)") << "enabled: the box shows its tip itself";
  form.SetEnabled(form("txtName"), false);
  EXPECT_EQ(WindowTipAt(tips, window, box), L"名前にゅ") << "disabled again";
  form.Unload();
}

// Labels and frames let the mouse through to the window too: their tips come
// from the window's tools, over the whole frame, and a control the frame holds
// keeps its own tip there, also while disabled.
TEST(Win32Backend, LabelsAndFramesTipsComeFromTheWindowAndControlsInFramesWin) {
  toolkit::Win32Toolkit tk;
  toolkit::Form form(tk, kDemo);
  form.Show();
  HWND window = FindDemoWindow();
  ASSERT_NE(window, nullptr);
  HWND tips = TipsOf(window);
  ASSERT_NE(tips, nullptr);
  HWND frame = GetDlgItem(window, ControlId(2));
  RECT f{};
  GetWindowRect(frame, &f);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&f), 2);
  const POINT sakura = CentreIn(window, GetDlgItem(window, ControlId(4)));

  EXPECT_EQ(WindowTipAt(tips, window, CentreIn(window, GetDlgItem(window, ControlId(0)))), L"ラベルにゅ");
  EXPECT_EQ(WindowTipAt(tips, window, POINT{f.left + 1, (f.top + f.bottom) / 2}), L"種類にゅ") << "border";
  EXPECT_EQ(WindowTipAt(tips, window, POINT{f.left + 20, f.top + 4}), L"種類にゅ") << "caption";
  EXPECT_EQ(WindowTipAt(tips, window, POINT{f.right - 6, f.bottom - 6}), L"種類にゅ") << "inside";
  form.SetEnabled(form("optKind", 1), false);
  EXPECT_EQ(WindowTipAt(tips, window, sakura), L"さくらにゅ") << "the disabled option, not its frame";
  form.SetEnabled(form("optKind", 1), true);
  EXPECT_EQ(WindowTipAt(tips, window, sakura), L"種類にゅ")
      << "enabled, the option takes the mouse itself: the window's tool under it is the frame's";
  form.Unload();
}

// Input comes from a second thread while the form's thread runs the loop.
TEST(Win32Backend, AFailedCheckSwallowsTheClickAndKeepsTheFocus) {
  toolkit::Win32Toolkit tk;
  toolkit::Form form(tk, kDemo);
  std::atomic<int> checks{0}, okClicks{0}, boxes{0};
  std::string checkedText;  // what the model held at the last check
  form.OnValidate("txtName", [&](toolkit::ValidateEvent& e) {
    ++checks;
    checkedText = form("txtName").text();
    if (form("txtName").text().empty()) {
      e.cancel = true;
      ++boxes;
      tk.ShowMessage("空にゅ", "違うにゅ", toolkit::BoxStyle::Exclamation);
    }
  });
  form.OnClick("cmdOk", [&](int) { ++okClicks; });
  form.OnClick("cmdQuit", [&](int) { form.Unload(); });
  form.onUnload = [&] { tk.End(); };
  form.Show();
  HWND window = FindDemoWindow();
  ASSERT_NE(window, nullptr);

  std::atomic<bool> focusStayed{false}, typed{false};
  std::thread user([&] {
    auto click = [](HWND control) { e2e::ClickCentreOf(control); };
    auto box = [] {
      HWND b = FindWindowW(L"#32770", L"違うにゅ");
      return b && IsWindowVisible(b) && GetDlgItem(b, IDOK) ? b : nullptr;
    };
    SetForegroundWindow(window);
    e2e::WaitUntil([&] { return GetForegroundWindow() == window; });
    click(GetDlgItem(window, ControlId(7)));
    if (e2e::WaitUntil([&] { return box() != nullptr; })) {
      click(GetDlgItem(box(), IDOK));
      e2e::WaitUntil([&] { return box() == nullptr; });
      e2e::WaitUntilIdle(window);
      GUITHREADINFO info{};
      info.cbSize = sizeof info;
      GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
      focusStayed = info.hwndFocus == GetDlgItem(window, ControlId(1));
    }
    INPUT key[2]{};
    key[0].type = key[1].type = INPUT_KEYBOARD;
    key[0].ki.wScan = key[1].ki.wScan = L'名';
    key[0].ki.dwFlags = KEYEVENTF_UNICODE;
    key[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, key, sizeof key[0]);
    typed = e2e::WaitUntil([&] {
      // Asked with a deadline: should the window's thread no longer take
      // messages, the test fails instead of waiting for ever.
      wchar_t text[16]{};
      DWORD_PTR length = 0;
      return SendMessageTimeoutW(GetDlgItem(window, ControlId(1)), WM_GETTEXT, 16,
                                 reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 1000,
                                 &length) != 0 &&
             std::wstring(text) == L"名";
    });
    click(GetDlgItem(window, ControlId(7)));  // passes now
    e2e::WaitUntilIdle(window);
    click(GetDlgItem(window, ControlId(8)));
    if (!e2e::WaitUntil([&] { return !IsWindow(window); })) PostMessageW(window, WM_CLOSE, 0, 0);
  });
  tk.Run();
  user.join();

  EXPECT_TRUE(focusStayed);
  EXPECT_TRUE(typed);
  EXPECT_EQ(boxes.load(), 1);
  EXPECT_EQ(okClicks.load(), 1) << "the first click was to be swallowed, the second to pass";
  EXPECT_EQ(checks.load(), 2);
  EXPECT_EQ(checkedText, "名") << "typing reaches the model";
}

}  // namespace
