// The focus-leave rule on the Win32 back end, with real input: mouse clicks on
// the controls and key presses from a second thread while the form's thread runs
// the toolkit's message loop, the check's message box answered with Enter.
#include <windows.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/RealInput.h"
#include "tests/e2e/Waiting.h"
#include "tests/toolkit/FocusContract.h"
#include "toolkit/win32/ControlIds.h"
#include "toolkit/win32/Win32Toolkit.h"

namespace toolkit::contract {
namespace {

using win32::ControlId;
using win32::kControlIdBase;

HWND RefusalBox() {
  const std::wstring title(L"違うにゅ");
  HWND box = FindWindowW(L"#32770", title.c_str());
  return box && IsWindowVisible(box) ? box : nullptr;
}

// {-1, -1} when the form's thread does not answer.
std::pair<int, int> SelectionOf(HWND edit) {
  DWORD start = 0, end = 0;
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                           reinterpret_cast<LPARAM>(&end), SMTO_ABORTIFHUNG, e2e::kTimeoutMs, &result))
    return {-1, -1};
  return {static_cast<int>(start), static_cast<int>(end)};
}

// The control of the form a window handle is, by its ID (1000 + tab index).
std::string ControlNamed(const Form& form, HWND hwnd) {
  const int tab = hwnd ? GetDlgCtrlID(hwnd) - kControlIdBase : -1;
  for (auto& c : form.controls())
    if (c->spec().tab == tab) return testing::Describe(c.get());
  return "none";
}

class Win32Driver : public Driver {
 public:
  Outcome Run(const Way& way, bool refuse, std::size_t awaited) override {
    Outcome o;
    Win32Toolkit tk;
    ContractForm contract(tk, refuse);
    Form& form = contract.form;
    contract.nativeFocus = [&] { return ControlNamed(form, GetFocus()); };
    form.onUnload = [&] {
      // On the form's thread, with the window still up: what the way left behind.
      o.after = testing::Snapshot(form);
      o.log = contract.log;
      o.boxes = contract.boxes;
      o.focus = testing::Describe(form.focus());
      o.nativeFocus = ControlNamed(form, GetFocus());
      o.nativeFocusAtChecks = contract.nativeFocusAtChecks;
      tk.End();
    };
    form.Show();
    o.opened = testing::Snapshot(form);
    HWND window = FindWindowW(nullptr, L"focus-leave contract");
    if (!window) {
      ADD_FAILURE() << "no window";
      return o;
    }
    HWND clicked = way.kind == Way::Kind::Click
                       ? GetDlgItem(window, ControlId(form(way.control, way.index).spec().tab))
                       : nullptr;
    HWND name = GetDlgItem(window, ControlId(form("txtName").spec().tab));

    std::thread user([&] {
      SetForegroundWindow(window);
      if (!e2e::WaitUntil([&] { return GetForegroundWindow() == window; })) ADD_FAILURE() << "not in front";
      // The caret at the end, not the whole text the window opened with selected:
      // a way out that selected the text would show. Keys sent while the system
      // still settles the new window in front are rarely lost; End can be repeated.
      const int length = GetWindowTextLengthW(name);
      auto atEnd = [&] { return SelectionOf(name) == std::make_pair(length, length); };
      for (int attempt = 0; attempt < 3 && !atEnd(); ++attempt) {
        e2e::PressKey(VK_END);
        e2e::WaitUntil(atEnd, 2000);
      }
      if (!atEnd()) ADD_FAILURE() << "the caret does not reach the end";
      o.selectionBefore = SelectionOf(name);

      switch (way.kind) {
        case Way::Kind::Click:
          e2e::ClickCentreOf(clicked);
          break;
        case Way::Kind::Tab:
          e2e::PressKey(VK_TAB);
          break;
        case Way::Kind::ShiftTab:
          e2e::PressKey(VK_TAB, VK_SHIFT);
          break;
        case Way::Kind::AccessKey:
          e2e::PressKey(static_cast<unsigned char>(way.key), VK_MENU);
          break;
        case Way::Kind::Enter:
          e2e::PressKey(VK_RETURN);
          break;
      }
      if (refuse) {
        if (e2e::WaitUntil([] { return RefusalBox() && GetForegroundWindow() == RefusalBox(); })) {
          HWND box = RefusalBox();
          e2e::WaitUntilIdle(box);
          e2e::PressKey(VK_RETURN);
          if (!e2e::WaitUntil([&] { return !IsWindow(box); })) ADD_FAILURE() << "the box stays open";
        } else {
          ADD_FAILURE() << "no refusal shows";
        }
      }
      // Idle alone is no proof: on a busy machine the input (a button's release,
      // say) may still be on its way through the window system when the window
      // looks idle. Too few entries by the deadline show in the outcome.
      e2e::WaitUntil([&] { return contract.logged.load() >= awaited; });
      e2e::WaitUntilIdle(window);
      // A box nobody expected (a second check, say) is closed, and the model counts it.
      for (int i = 0; i < 3 && RefusalBox(); ++i) {
        PostMessageW(RefusalBox(), WM_COMMAND, IDOK, 0);
        e2e::WaitUntil([] { return RefusalBox() == nullptr; });
        e2e::WaitUntilIdle(window);
      }
      o.selectionAfter = SelectionOf(name);
      PostMessageW(window, WM_CLOSE, 0, 0);
    });
    tk.Run();
    user.join();
    return o;
  }
};

TEST(FocusLeaveContract, Win32BackEndWithRealInput) {
  Win32Driver driver;
  CheckFocusLeaveContract(driver);
}

}  // namespace
}  // namespace toolkit::contract
