// The floor rozaZIDI.exe's start-up is measured against: a plain Win32 window
// with the main window's 17 standard controls (the same classes, styles,
// captions and positions), its tool tips and its font, and nothing else: no
// form model, no configuration, no file access.
//
// Two switches on the command line make it do as the program's Win32 back end
// does, to find where start-up time goes: "two-tips" adds a second tool for
// each control's rectangle (the tip a label, a frame or a disabled control
// shows through its window), "place-later" creates the controls hidden at zero size and then
// places and shows each one. Two more put a procedure of the program's own in
// front of every control, passing each message on: "subclass" through the
// common controls' SetWindowSubclass, "swap-proc" by swapping the control's
// window procedure. "fit-font" sizes the font to the captions as the back
// end does for a fallback face (the entries of the drop-down lists aside,
// which the layout does not hold).
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/win/WideText.h"
#include "toolkit/win32/ControlStyle.h"
#include "toolkit/win32/Dpi.h"
#include "toolkit/win32/FormFont.h"
#include "toolkit/win32/ToolTips.h"
#include "ui/frmMainLayout.h"

namespace {

using platform::win::Widen;
using toolkit::ControlSpec;
using toolkit::win32::StyleFor;

toolkit::win32::ToolTips* windowTips = nullptr;  // its areas' tips see the window's mouse

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (windowTips) windowTips->Relay(message, w, l);
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, w, l);
}

int Px(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), 1440); }

int focusArrivals = 0;  // what the procedures in front of the controls do

LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR) {
  if (message == WM_SETFOCUS) ++focusArrivals;
  return DefSubclassProc(hwnd, message, w, l);
}

LRESULT CALLBACK SwappedProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_SETFOCUS) ++focusArrivals;
  const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return CallWindowProcW(original, hwnd, message, w, l);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  const std::wstring switches = commandLine;
  const bool twoTips = switches.find(L"two-tips") != std::wstring::npos;
  const bool placeLater = switches.find(L"place-later") != std::wstring::npos;
  const bool subclass = switches.find(L"subclass") != std::wstring::npos;
  const bool swapProc = switches.find(L"swap-proc") != std::wstring::npos;
  const bool fitFont = switches.find(L"fit-font") != std::wstring::npos;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"StartupBaseline";
  RegisterClassW(&windowClass);

  const toolkit::FormSpec& form = ui::frmMainLayout();
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  HWND window = CreateWindowExW(0, L"StartupBaseline", L"startup baseline", style, CW_USEDEFAULT,
                                CW_USEDEFAULT, 100, 100, nullptr, nullptr, instance, nullptr);
  const UINT dpi = toolkit::win32::dpi::Of(window);
  std::vector<toolkit::win32::CaptionRoom> captions;
  for (const ControlSpec& spec : fitFont ? form.controls : std::vector<ControlSpec>{}) {
    const SIZE size{Px(spec.rect.width, dpi), Px(spec.rect.height, dpi)};
    if (auto room = toolkit::win32::CaptionRoomOf(spec, Widen(spec.caption), size, dpi))
      captions.push_back(std::move(*room));
  }
  HFONT font = toolkit::win32::CreateFormFont(form.font, dpi, captions);
  toolkit::win32::ToolTips tips(window, Px(6000, dpi));
  windowTips = &tips;
  std::vector<toolkit::win32::ToolTips::Area> areas;
  int id = 100;
  for (const ControlSpec& spec : form.controls) {
    int left = spec.rect.left;
    int top = spec.rect.top;
    for (const ControlSpec& frame : form.controls) {
      if (!spec.container.empty() && frame.name == spec.container) {
        left += frame.rect.left;
        top += frame.rect.top;
      }
    }
    const toolkit::win32::NativeStyle s = StyleFor(spec);
    const RECT place{Px(left, dpi), Px(top, dpi), Px(spec.rect.width, dpi), Px(spec.rect.height, dpi)};
    HWND control = CreateWindowExW(
        s.exStyle, s.className, Widen(spec.caption).c_str(), placeLater ? s.style : s.style | WS_VISIBLE,
        placeLater ? 0 : place.left, placeLater ? 0 : place.top, placeLater ? 0 : place.right,
        placeLater ? 0 : place.bottom, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (subclass) SetWindowSubclass(control, SubclassProc, 0, 0);
    if (swapProc) {
      SetWindowLongPtrW(control, GWLP_USERDATA, GetWindowLongPtrW(control, GWLP_WNDPROC));
      SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SwappedProc));
    }
    if (placeLater) {
      SetWindowPos(control, nullptr, place.left, place.top, place.right, place.bottom,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(control, SW_SHOWNA);
    }
    if (!spec.toolTip.empty()) {
      tips.AddOwn(control, Widen(spec.toolTip));
      if (twoTips) {
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        areas.push_back({static_cast<UINT_PTR>(id), r, Widen(spec.toolTip)});
      }
    }
    ++id;
  }
  tips.SetAreas(std::move(areas));
  RECT frame{0, 0, Px(form.clientWidth, dpi), Px(form.clientHeight, dpi)};
  toolkit::win32::dpi::AdjustFrame(frame, style, 0, dpi);
  SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageW(window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  windowTips = nullptr;
  DeleteObject(font);
  return 0;
}
