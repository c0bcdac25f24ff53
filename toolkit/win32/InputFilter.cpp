#include "toolkit/win32/InputFilter.h"

#include "toolkit/AccessKey.h"
#include "toolkit/win32/FormWindow.h"
#include "toolkit/win32/OpenWindows.h"

namespace toolkit::win32 {
namespace {

bool IsInput(UINT msg) {
  return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) ||
         (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
         (msg >= WM_NCMOUSEMOVE && msg <= WM_NCXBUTTONDBLCLK);
}

bool IsButtonKind(const Control* c) {
  return c && (c->kind() == ControlKind::CommandButton || c->kind() == ControlKind::OptionButton ||
               c->kind() == ControlKind::CheckBox);
}

bool OnKeyDown(FormWindow& window, WPARAM key) {
  Form& form = window.form();
  switch (key) {
    case VK_TAB:
      if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
      form.UserTab(GetKeyState(VK_SHIFT) < 0 ? TabDirection::Backwards : TabDirection::Forwards);
      return true;
    case VK_RETURN:
      if (window.ListDropped()) return false;  // closes the list, picking the entry
      form.UserEnter();
      return true;
    case VK_ESCAPE:
      if (window.ListDropped()) return false;  // closes the list
      form.UserEscape();
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      const Control* focus = form.focus();
      if (!focus || focus->kind() != ControlKind::OptionButton) return false;
      const int step = (key == VK_LEFT || key == VK_UP) ? -1 : +1;
      form.UserArrow(step);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool HandleBeforeDispatch(OpenWindows& windows, const MSG& msg) {
  FormWindow* window = windows.Find(msg.hwnd);
  if (!window) return false;
  // A modal window takes all input; even posted clicks must not reach the others.
  if (IsInput(msg.message) && windows.Modal() && windows.Modal() != window) return true;

  Form& form = window->form();
  switch (msg.message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      Control* target = window->ControlAt(msg.hwnd);
      if (!target || !target->CanTakeFocus() || target == form.focus()) return false;
      // The click goes on to the control only if the focus may move there.
      return !form.UserMoveFocus(*target);
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP: {
      // A text box opens its context menu on the release and takes the focus for
      // it: the release may go on only if the focus may move there, and the press
      // alone does nothing that needs it.
      Control* target = window->ControlAt(msg.hwnd);
      if (!target || target->kind() != ControlKind::TextBox || target == form.focus()) return false;
      if (msg.message != WM_RBUTTONUP) return true;
      return !form.UserMoveFocus(*target);
    }
    case WM_KEYDOWN:
      return OnKeyDown(*window, msg.wParam);
    case WM_SYSCHAR: {
      const char letter = AccessKeyOf(static_cast<unsigned int>(msg.wParam));
      if (!letter) return false;
      form.UserAccessKey(letter);
      return true;
    }
    case WM_CHAR: {
      // On a button a plain letter works as its access key, as in a dialog.
      const char letter = AccessKeyOf(static_cast<unsigned int>(msg.wParam));
      if (!letter || !IsButtonKind(form.focus())) return false;
      form.UserAccessKey(letter);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace toolkit::win32
