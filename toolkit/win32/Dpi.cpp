/*
 * Sends DPI queries and size calculations through one table of user32 function pointers, filled on
 * first use and then fixed for the process. Each public function tests whether that table is
 * complete and otherwise takes the system-wide route. Since the test is the same everywhere, a DPI
 * from Of and the sizes computed with it come from the same route.
 */
#include "toolkit/win32/Dpi.h"

#include "toolkit/win32/SystemFunction.h"

namespace toolkit::win32::dpi {
namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForSystemFn = UINT(WINAPI*)();
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);

constexpr UINT kDefaultDpi = 96;

// What user32 offers of the Windows 10 functions; all null on older systems.
struct NewerFunctions {
  GetDpiForWindowFn forWindow = nullptr;
  GetDpiForSystemFn forSystem = nullptr;
  AdjustWindowRectExForDpiFn adjust = nullptr;
  GetSystemMetricsForDpiFn metrics = nullptr;

  bool complete() const { return forWindow && forSystem && adjust && metrics; }
};

const NewerFunctions& Newer() {
  static const NewerFunctions functions = [] {
    NewerFunctions f;
    // With no buffer the call returns the length needed, terminator included, so a variable set to
    // nothing still counts.
    if (GetEnvironmentVariableW(L"ROZAZIDI_TEST_OLD_DPI_API", nullptr, 0) > 0) return f;
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32) return f;
    f.forWindow = FindSystemFunction<GetDpiForWindowFn>(user32, "GetDpiForWindow");
    f.forSystem = FindSystemFunction<GetDpiForSystemFn>(user32, "GetDpiForSystem");
    f.adjust = FindSystemFunction<AdjustWindowRectExForDpiFn>(user32, "AdjustWindowRectExForDpi");
    f.metrics = FindSystemFunction<GetSystemMetricsForDpiFn>(user32, "GetSystemMetricsForDpi");
    // All or none: sizes from one way and DPI from the other would not match.
    return f.complete() ? f : NewerFunctions{};
  }();
  return functions;
}

UINT ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

}  // namespace

bool PerWindow() { return Newer().complete(); }

UINT Of(HWND window) {
  const NewerFunctions& f = Newer();
  if (!f.complete()) return ScreenDpi();
  // GetDpiForWindow gives 0 for an invalid handle, which the next line turns into 96.
  const UINT dpi = window ? f.forWindow(window) : f.forSystem();
  return dpi ? dpi : kDefaultDpi;
}

// `client` is grown in place, so a rectangle starting at 0,0 ends with a negative left and top;
// FALSE means no menu bar.
void AdjustFrame(RECT& client, DWORD style, DWORD exStyle, UINT dpi) {
  const NewerFunctions& f = Newer();
  if (f.complete())
    f.adjust(&client, style, FALSE, exStyle, dpi);
  else
    AdjustWindowRectEx(&client, style, FALSE, exStyle);  // at the one system DPI
}

// The older route ignores `dpi`.
int SystemMetric(int index, UINT dpi) {
  const NewerFunctions& f = Newer();
  return f.complete() ? f.metrics(index, dpi) : GetSystemMetrics(index);
}

}  // namespace toolkit::win32::dpi
