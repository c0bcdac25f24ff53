// No caption of the program's two windows is cut when their font is missing and
// a fallback face stands in, whatever the fallback and the DPI: each caption's
// real extent, in the font its control draws with, fits the part of the control
// it is drawn in, on one line unless the control wraps; an opened drop-down list
// is as wide as its longest entry. The layouts are the program's own, shown by
// the Win32 back end as the program shows them.
//
// The DPI is read when a process starts, so each DPI and face runs in a child
// process of this test.
#include <windows.h>

#include <algorithm>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/win/WideText.h"
#include "toolkit/Form.h"
#include "toolkit/win32/ControlIds.h"
#include "toolkit/win32/Win32Toolkit.h"
#include "tests/support/TestInChild.h"
#include "tests/support/UserDpi.h"
#include "tests/toolkit/win32/MessageLinesFit.h"
#include "ui/frmBufSetLayout.h"
#include "ui/frmMainLayout.h"

namespace {

using toolkit::ControlKind;
using toolkit::win32::ControlId;

constexpr wchar_t kChildSwitch[] = L"ROZAZIDI_CAPTION_FIT_DPI";
constexpr wchar_t kFaceSwitch[] = L"ROZAZIDI_TEST_FALLBACK_FACE";
constexpr wchar_t kChildMarker[] = L"caption-fit-child";

bool IsChild() { return test_support::IsChild(kChildMarker); }

// The Japanese faces the test machine installs (scripts/setup.sh).
const wchar_t* const kFaces[] = {L"IPA Pゴシック", L"VL Pゴシック"};
const DWORD kDpis[] = {96, 120, 144};

std::wstring Env(const wchar_t* name) {
  wchar_t value[128] = {};
  const DWORD n = GetEnvironmentVariableW(name, value, 128);
  return n > 0 && n < 128 ? std::wstring(value, n) : std::wstring();
}

std::wstring TextOf(HWND hwnd) {
  wchar_t text[512] = {};
  const int n = GetWindowTextW(hwnd, text, 512);
  return std::wstring(text, static_cast<size_t>(std::max(n, 0)));
}

// The part of a control its caption is drawn in, as Windows draws these
// controls: all of a label; a frame less its rounded corners; a check box or
// option button less its check mark and the gap after it; a push button less its
// border.
RECT TextArea(ControlKind kind, RECT client, int dpi) {
  auto px = [dpi](int at96) { return MulDiv(at96, dpi, 96); };
  switch (kind) {
    case ControlKind::Frame: InflateRect(&client, -px(7), 0); break;
    case ControlKind::OptionButton:
    case ControlKind::CheckBox: client.left += px(16); break;
    case ControlKind::CommandButton: InflateRect(&client, -px(4), -px(2)); break;
    default: break;
  }
  return client;
}

// Checks every caption of the window shown for `layout`, and its lists.
void ExpectCaptionsFit(const toolkit::FormSpec& layout, int dpi, const std::wstring& face) {
  toolkit::Win32Toolkit tk;
  toolkit::Form form(tk, layout);
  const bool wizard = layout.name == "frmBufSet";
  form.onLoad = [&] {
    if (!wizard) return;
    for (std::string_view family : ui::kCpuFamilies) form.AddItem(form("cboCpu"), std::string(family));
    form.SetListIndex(form("cboCpu"), ui::kInitialCpuFamily);
  };
  form.Show();
  HWND window = nullptr;
  window = FindWindowW(nullptr, platform::win::Widen(layout.caption).c_str());
  ASSERT_NE(window, nullptr);
  RECT client{};
  GetClientRect(window, &client);
  ASSERT_EQ(client.right, MulDiv(layout.clientWidth, dpi, 1440)) << "not drawn at " << dpi << " DPI";

  HFONT font = reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(window, ControlId(0)), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font);
  wchar_t used[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, used);
  EXPECT_EQ(std::wstring(used), face) << "the fallback asked for is not the one used";
  LOGFONTW logical{};
  GetObjectW(font, sizeof logical, &logical);
  const int designed = MulDiv(102, dpi, 720);
  std::cout << layout.name << " at " << dpi << " DPI in " << platform::win::Narrow(face) << ": "
            << -logical.lfHeight << " px (designed " << designed << " px)\n";
  EXPECT_GE(-logical.lfHeight * 10, designed * 7) << "smaller than 70% of the designed size";

  for (const toolkit::ControlSpec& spec : layout.controls) {
    SCOPED_TRACE(std::string(spec.name) + " " + std::to_string(spec.index));
    HWND control = GetDlgItem(window, ControlId(spec.tab));
    ASSERT_NE(control, nullptr);
    if (spec.kind == ControlKind::DropDownList) {
      // Opened, the list shows its longest entry whole.
      int widest = 0;
      for (std::string_view family : ui::kCpuFamilies) {
        const std::wstring text = platform::win::Widen(family);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max<int>(widest, size.cx);
      }
      COMBOBOXINFO info{};
      info.cbSize = sizeof info;
      ASSERT_TRUE(GetComboBoxInfo(control, &info));
      // Closed, it shows whichever entry is chosen whole.
      EXPECT_LE(widest, info.rcItem.right - info.rcItem.left)
          << "the closed list cuts its longest entry";
      SendMessageW(control, CB_SHOWDROPDOWN, TRUE, 0);
      RECT list{};
      GetClientRect(info.hwndList, &list);
      EXPECT_GE(list.right, widest) << "the opened list cuts its longest entry";
      SendMessageW(control, CB_SHOWDROPDOWN, FALSE, 0);
      continue;
    }
    if (spec.kind == ControlKind::TextBox) continue;  // typed text scrolls
    const std::wstring text = TextOf(control);
    if (text.empty()) continue;
    RECT area{};
    GetClientRect(control, &area);
    area = TextArea(spec.kind, area, dpi);
    const bool wraps = (spec.flags & toolkit::flags::Wrap) != 0;
    RECT needed{0, 0, wraps ? area.right - area.left : 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
              DT_CALCRECT | DT_EXPANDTABS | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
    EXPECT_LE(needed.right, area.right - area.left)
        << platform::win::Narrow(text) << " is " << needed.right << " px wide in " << area.right - area.left;
    EXPECT_LE(needed.bottom, area.bottom - area.top)
        << platform::win::Narrow(text) << " is " << needed.bottom << " px high in " << area.bottom - area.top;
  }
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  form.Unload();
}

// The child: both windows at the DPI this process was started with.
TEST(CaptionFit, InOneProcess) {
  if (!IsChild()) GTEST_SKIP() << "runs as a child of CaptionFit.EveryFaceAndDpi";
  const std::wstring dpi = Env(kChildSwitch);
  ASSERT_FALSE(dpi.empty()) << "the child was given no DPI";
  ASSERT_FALSE(Env(kFaceSwitch).empty()) << "the child was given no face";
  HDC screen = GetDC(nullptr);
  const int actual = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  ASSERT_EQ(actual, std::stoi(dpi));
  ExpectCaptionsFit(ui::frmMainLayout(), actual, Env(kFaceSwitch));
  ExpectCaptionsFit(ui::frmBufSetLayout(), actual, Env(kFaceSwitch));
  // The boxes do not depend on the windows' face: one picture of each at 96 and 144 DPI.
  toolkit_test::ExpectMessageLinesFit(actual, Env(kFaceSwitch), Env(kFaceSwitch) == kFaces[0] && actual != 120);
}

TEST(CaptionFit, EveryFaceAndDpi) {
  if (IsChild()) GTEST_SKIP();
  test_support::UserDpi setting;
  for (DWORD dpi : kDpis) {
    setting.Set(dpi);
    for (const wchar_t* face : kFaces) {
      SCOPED_TRACE(std::to_string(dpi) + " DPI, " + platform::win::Narrow(face));
      const test_support::ChildOutcome child = test_support::RunTestInChild(
          {"CaptionFit.InOneProcess", kChildMarker,
           {{kChildSwitch, std::to_wstring(dpi)}, {kFaceSwitch, face}}, 120000});
      EXPECT_TRUE(child.Passed()) << "a caption is cut (see the child's output above): " << child.Described();
    }
  }
}

}  // namespace
