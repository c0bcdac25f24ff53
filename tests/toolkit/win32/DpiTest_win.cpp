// The DPI functions the back end uses: Windows 10's per-window ones where the
// system has them (Wine does), else the older way, which the test switch
// ROZAZIDI_TEST_OLD_DPI_API forces in a child process of this test.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/TestInChild.h"
#include "toolkit/win32/Dpi.h"

namespace {

namespace dpi = toolkit::win32::dpi;

constexpr wchar_t kOldApi[] = L"ROZAZIDI_TEST_OLD_DPI_API";
constexpr wchar_t kChildMarker[] = L"old-dpi-child";

bool IsChild() { return test_support::IsChild(kChildMarker); }

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int value = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return value;
}

// Created without WS_VISIBLE, so nothing appears on screen. The caller destroys it.
HWND PlainWindow() {
  return CreateWindowExW(0, L"STATIC", L"dpi", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                         nullptr, GetModuleHandleW(nullptr), nullptr);
}

TEST(Dpi, TheNewerFunctionsWhereTheSystemHasThem) {
  if (IsChild()) GTEST_SKIP();
  ASSERT_TRUE(dpi::PerWindow()) << "Wine has GetDpiForWindow and the others";
  HWND window = PlainWindow();
  EXPECT_EQ(dpi::Of(window), GetDpiForWindow(window));
  EXPECT_EQ(dpi::Of(nullptr), GetDpiForSystem());
  // The DPI is passed in, so 144 is asked for whatever the screen's own setting is.
  EXPECT_EQ(dpi::SystemMetric(SM_CXVSCROLL, 144), GetSystemMetricsForDpi(SM_CXVSCROLL, 144));
  DestroyWindow(window);
}

// The child: the newer functions hidden, everything from the one system DPI.
TEST(Dpi, TheOlderWayWhenTheNewerFunctionsAreMissing) {
  if (!IsChild()) GTEST_SKIP() << "runs as a child of Dpi.TheSwitchHidesTheNewerFunctions";
  // With no buffer the call returns the size needed, terminator included: 2 for the value "1", and
  // 0 when the variable is not set.
  ASSERT_GT(GetEnvironmentVariableW(kOldApi, nullptr, 0), 0u) << "the switch did not reach the child";
  EXPECT_FALSE(dpi::PerWindow());
  HWND window = PlainWindow();
  EXPECT_EQ(dpi::Of(window), static_cast<UINT>(ScreenDpi()));
  EXPECT_EQ(dpi::Of(nullptr), static_cast<UINT>(ScreenDpi()));
  // The 144 has no effect here: the expected value is the unscaled system metric.
  EXPECT_EQ(dpi::SystemMetric(SM_CXVSCROLL, 144), GetSystemMetrics(SM_CXVSCROLL));
  // Both rectangles start equal, so any scaling of the frame to 144 DPI would make them differ.
  RECT frame{0, 0, 300, 200}, plain = frame;
  dpi::AdjustFrame(frame, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, 144);
  AdjustWindowRectEx(&plain, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, FALSE, 0);
  EXPECT_TRUE(EqualRect(&frame, &plain));
  DestroyWindow(window);
}

TEST(Dpi, TheSwitchHidesTheNewerFunctions) {
  if (IsChild()) GTEST_SKIP();
  const test_support::ChildOutcome child = test_support::RunTestInChild(
      {"Dpi.TheOlderWayWhenTheNewerFunctionsAreMissing", kChildMarker, {{kOldApi, L"1"}}, 60000});
  EXPECT_TRUE(child.Passed()) << "the older way failed in the child: " << child.Described();
}

}  // namespace
