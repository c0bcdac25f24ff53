#include "toolkit/win32/Win32Toolkit.h"

#include <functional>

#include "toolkit/Form.h"
#include "toolkit/win32/FormWindow.h"
#include "toolkit/win32/InputFilter.h"
#include "toolkit/win32/MessageBoxStyle.h"
#include "toolkit/win32/OpenWindows.h"
#include "platform/win/WideText.h"
#include "toolkit/win32/WinApi.h"

namespace toolkit {

using win32::FormWindow;

class Win32Toolkit::Impl {
 public:
  explicit Impl(Win32Toolkit& toolkit) : toolkit_(toolkit) {}

  // Runs messages until `done` or the end of the program.
  void Loop(const std::function<bool()>& done) {
    MSG msg;
    while (!toolkit_.ended() && !done()) {
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0) {  // WM_QUIT: the program ends, whoever asked
        toolkit_.Toolkit::End();
        break;
      }
      if (got < 0) break;
      if (win32::HandleBeforeDispatch(windows, msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  FormWindow* WindowOf(const Form& form) const {
    for (FormWindow* w : windows.all())
      if (&w->form() == &form) return w;
    return nullptr;
  }

  win32::OpenWindows windows;

 private:
  Win32Toolkit& toolkit_;
};

Win32Toolkit::Win32Toolkit() : impl_(std::make_unique<Impl>(*this)) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
}

Win32Toolkit::~Win32Toolkit() {
  // The quit message End posted is for this toolkit's loops: another toolkit made
  // later on the thread (a test's next window) must not end at once.
  MSG msg;
  if (ended()) while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}

std::unique_ptr<FormView> Win32Toolkit::CreateView(Form& form) {
  FormWindow* owner = impl_->windows.Active();
  return std::make_unique<FormWindow>(form, impl_->windows, owner ? owner->hwnd() : nullptr);
}

void Win32Toolkit::RunModal(Form& form) {
  FormWindow* window = impl_->WindowOf(form);
  if (!window) return;
  impl_->windows.BeginModal(*window);
  impl_->Loop([&] { return impl_->WindowOf(form) == nullptr; });
  if (FormWindow* still = impl_->WindowOf(form)) impl_->windows.EndModal(*still);
  // Windows activates the owner but leaves the focus on its frame.
  if (FormWindow* active = impl_->windows.Active(); active && active->hwnd()) {
    SetForegroundWindow(active->hwnd());
    active->RestoreFocus();
  }
}

void Win32Toolkit::Run() {
  impl_->Loop([] { return false; });
}

BoxAnswer Win32Toolkit::ShowMessage(std::string_view text, std::string_view title,
                                    BoxStyle style) {
  FormWindow* owner = impl_->windows.Active();
  HWND ownerHwnd = owner ? owner->hwnd() : nullptr;
  const int button = MessageBoxW(ownerHwnd, platform::win::Widen(text).c_str(),
                                 platform::win::Widen(title).c_str(), win32::Win32Style(style));
  // A box leaves the focus on its owner's frame; put it back on the control.
  if (FormWindow* back = impl_->windows.Find(ownerHwnd)) back->RestoreFocus();
  return win32::AnswerOf(button, style);
}

void Win32Toolkit::End() {
  if (ended()) return;
  Toolkit::End();
  // Innermost first: a window's owned windows go before it.
  const auto& open = impl_->windows.all();
  for (auto it = open.rbegin(); it != open.rend(); ++it) (*it)->Destroy();
  PostQuitMessage(0);
}

}  // namespace toolkit
