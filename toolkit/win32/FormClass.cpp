/*
 * Registers the form window class on the first call and hands out its name, or null when
 * registration failed.
 */
#include "toolkit/win32/FormClass.h"

namespace toolkit::win32 {
namespace {
constexpr wchar_t kWindowClass[] = L"rozaZIDI.Form";
constexpr int kAppIconId = 1;  // the executable's icon resource
}  // namespace

const wchar_t* FormClass(WNDPROC procedure) {
  // Runs once: later calls ignore their procedure, and a failed registration is remembered, not
  // retried.
  static const ATOM atom = [procedure] {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kAppIconId));
    // An executable without that icon resource gets the stock application icon.
    if (!wc.hIcon) wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kWindowClass;
    return RegisterClassExW(&wc);
  }();
  return atom ? kWindowClass : nullptr;
}

}  // namespace toolkit::win32
