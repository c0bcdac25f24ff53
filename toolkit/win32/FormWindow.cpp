#include "toolkit/win32/FormWindow.h"

#include <algorithm>
#include <utility>

#include "toolkit/win32/ControlIds.h"
#include "toolkit/win32/FormFont.h"
#include "toolkit/win32/OpenWindows.h"
#include "toolkit/win32/WideText.h"

namespace toolkit::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"rozaZIDI.Form";
constexpr int kAppIconId = 1;  // the executable's icon resource
constexpr int kMaxVisibleItems = 12;

ATOM RegisterFormClass() {
  static ATOM atom = [] {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;  // replaced per window, once `this` is known
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kAppIconId));
    if (!wc.hIcon) wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kWindowClass;
    return RegisterClassExW(&wc);
  }();
  return atom;
}

std::wstring WindowText(HWND hwnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

struct NativeStyle {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

NativeStyle StyleFor(const ControlSpec& spec) {
  using namespace toolkit::flags;
  constexpr DWORD child = WS_CHILD | WS_CLIPSIBLINGS;
  switch (spec.kind) {
    case ControlKind::Label:
      return {L"STATIC", child | SS_LEFT | ((spec.flags & Wrap) ? 0u : SS_LEFTNOWORDWRAP), 0};
    case ControlKind::TextBox:
      return {L"EDIT",
              child | WS_TABSTOP | ES_AUTOHSCROLL | ((spec.flags & RightAlign) ? ES_RIGHT : ES_LEFT),
              WS_EX_CLIENTEDGE};
    case ControlKind::Frame:
      return {L"BUTTON", child | BS_GROUPBOX, 0};
    case ControlKind::OptionButton:
      // Not automatic: the model decides which option is selected.
      return {L"BUTTON", child | WS_TABSTOP | BS_RADIOBUTTON | BS_MULTILINE, 0};
    case ControlKind::CheckBox:
      return {L"BUTTON", child | WS_TABSTOP | BS_CHECKBOX | BS_MULTILINE, 0};
    case ControlKind::CommandButton:
      return {L"BUTTON",
              child | WS_TABSTOP | ((spec.flags & Default) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0};
    case ControlKind::DropDownList:
      return {L"COMBOBOX", child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
  }
  return {L"STATIC", child, 0};
}

UINT WindowDpi(HWND hwnd) {
  const UINT dpi = hwnd ? GetDpiForWindow(hwnd) : GetDpiForSystem();
  return dpi ? dpi : 96;
}

}  // namespace

FormWindow::FormWindow(Form& form, OpenWindows& windows, HWND owner)
    : form_(form), windows_(windows) {
  RegisterFormClass();
  const FormSpec& spec = form.spec();
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | (owner ? 0 : WS_MINIMIZEBOX);
  hwnd_ = CreateWindowExW(0, kWindowClass, Widen(spec.caption).c_str(), style, CW_USEDEFAULT,
                          CW_USEDEFAULT, 100, 100, owner, nullptr, GetModuleHandleW(nullptr),
                          nullptr);
  if (!hwnd_) return;
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FormWindow::WindowProc));
  windows_.Add(*this);

  dpi_ = WindowDpi(hwnd_);
  font_ = CreateFormFont(spec.font, dpi_);
  // Everything is built while the window is still hidden, each control in its
  // final state, so that nothing is moved, shown or redrawn twice.
  CreateToolTip();
  CreateControls();

  // Centred on the work area of the monitor it opens on.
  RECT frame{0, 0, Px(spec.clientWidth), Px(spec.clientHeight)};
  AdjustWindowRectExForDpi(&frame, style, FALSE, 0, dpi_);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(owner ? owner : hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);

  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
  // Showing usually activates it already; asking again costs the X server a trip.
  if (GetForegroundWindow() != hwnd_) SetForegroundWindow(hwnd_);
  RestoreFocus();
}

FormWindow::~FormWindow() {
  windows_.Remove(*this);
  Destroy();
}

void FormWindow::Destroy() {
  if (!hwnd_) return;
  // Nothing may call back into this object while the windows go away.
  for (Native& n : natives_) RemoveWindowSubclass(n.hwnd, &FormWindow::ControlProc, 0);
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcW));
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  toolTip_ = nullptr;
  natives_.clear();
  if (font_) DeleteObject(font_);
  font_ = nullptr;
}

// ---- creation and layout

void FormWindow::CreateToolTip() {
  toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  if (toolTip_) SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, Px(6000));
}

void FormWindow::CreateControls() {
  const auto& controls = form_.controls();
  natives_.resize(controls.size());
  // A new child goes below its siblings: frames are created last so that they
  // paint behind the controls they hold (every sibling clips the others).
  mirroring_ = true;
  for (bool frames : {false, true}) {
    for (size_t i = 0; i < controls.size(); ++i) {
      const Control& c = *controls[i];
      if ((c.kind() == ControlKind::Frame) != frames) continue;
      natives_[i] = {controls[i].get(), CreateControl(c), {}};
    }
  }
  for (Native& n : natives_) {
    SetWindowSubclass(n.hwnd, &FormWindow::ControlProc, 0, reinterpret_cast<DWORD_PTR>(this));
    const Control& c = *n.control;
    if ((c.kind() == ControlKind::OptionButton || c.kind() == ControlKind::CheckBox) && c.value())
      SendMessageW(n.hwnd, BM_SETCHECK, BST_CHECKED, 0);
    if (c.kind() == ControlKind::DropDownList) {
      Apply(n);  // its entries and selection
      if (n.items.empty()) SetDroppedHeight(n);
    }
    AddOwnTip(n);
    UpdateAreaTip(n);
  }
  mirroring_ = false;
}

// Made with its place, text, enabling and visibility at once.
HWND FormWindow::CreateControl(const Control& c) {
  const ControlSpec& spec = c.spec();
  const NativeStyle ns = StyleFor(spec);
  const DWORD style =
      ns.style | (c.visible() ? WS_VISIBLE : 0u) | (c.enabled() ? 0u : WS_DISABLED);
  const RECT r = ControlRect(spec);
  const std::wstring text =
      c.kind() == ControlKind::DropDownList ? std::wstring() : Widen(c.text());
  HWND h = CreateWindowExW(ns.exStyle, ns.className, text.c_str(), style, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, hwnd_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(spec.tab))),
                           GetModuleHandleW(nullptr), nullptr);
  SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return h;
}

// An enabled control shows its tip itself.
void FormWindow::AddOwnTip(const Native& n) {
  const std::string_view tip = n.control->spec().toolTip;
  if (!toolTip_ || tip.empty()) return;
  std::wstring text = Widen(tip);
  TTTOOLINFOW own{};
  own.cbSize = sizeof own;
  own.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  own.hwnd = hwnd_;
  own.uId = reinterpret_cast<UINT_PTR>(n.hwnd);
  own.lpszText = text.data();
  SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&own));
}

TTTOOLINFOW FormWindow::AreaTool(const Native& n, const RECT& r) const {
  TTTOOLINFOW area{};
  area.cbSize = sizeof area;
  area.uFlags = TTF_SUBCLASS;
  area.hwnd = hwnd_;
  area.uId = static_cast<UINT_PTR>(ControlId(n.control->spec().tab));
  area.rect = r;
  return area;
}

// A disabled control passes the mouse to the window, where a tool covering the
// control's rectangle shows its tip; only disabled controls need one.
void FormWindow::UpdateAreaTip(Native& n) {
  const std::string_view tip = n.control->spec().toolTip;
  if (!toolTip_ || tip.empty()) return;
  const bool wanted = !n.control->enabled();
  if (wanted == n.areaTip) return;
  TTTOOLINFOW area = AreaTool(n, ControlRect(n.control->spec()));
  std::wstring text = Widen(tip);
  area.lpszText = text.data();
  SendMessageW(toolTip_, wanted ? TTM_ADDTOOLW : TTM_DELTOOLW, 0,
               reinterpret_cast<LPARAM>(&area));
  n.areaTip = wanted;
}

int FormWindow::Px(int twips) const { return MulDiv(twips, static_cast<int>(dpi_), 1440); }

RECT FormWindow::ControlRect(const ControlSpec& spec) const {
  int left = spec.rect.left;
  int top = spec.rect.top;
  if (!spec.container.empty()) {
    const Twips& frame = form_(spec.container).spec().rect;
    left += frame.left;
    top += frame.top;
  }
  // Edges are scaled, not sizes, so that controls touching in twips touch in pixels.
  return RECT{Px(left), Px(top), Px(left + spec.rect.width), Px(top + spec.rect.height)};
}

void FormWindow::Layout() {
  for (Native& n : natives_) {
    SendMessageW(n.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    const RECT r = ControlRect(n.control->spec());
    SetWindowPos(n.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (n.control->kind() == ControlKind::DropDownList) SetDroppedHeight(n);
    if (n.areaTip) {
      TTTOOLINFOW area = AreaTool(n, r);
      SendMessageW(toolTip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&area));
    }
  }
  if (toolTip_) SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, Px(6000));
}

// A drop-down list's window height includes its opened list.
void FormWindow::SetDroppedHeight(Native& n) {
  const RECT r = ControlRect(n.control->spec());
  const int field = static_cast<int>(SendMessageW(n.hwnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  const int item = static_cast<int>(SendMessageW(n.hwnd, CB_GETITEMHEIGHT, 0, 0));
  const int rows = std::clamp(static_cast<int>(n.items.size()), 1, kMaxVisibleItems);
  const int height = std::max<int>(r.bottom - r.top, field + 8) + rows * item + 2;
  SetWindowPos(n.hwnd, nullptr, 0, 0, r.right - r.left, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  // The opened list may be wider than the field, so that long entries show whole.
  HDC dc = GetDC(n.hwnd);
  HGDIOBJ old = SelectObject(dc, font_);
  int widest = 0;
  for (const std::string& entry : n.items) {
    const std::wstring text = Widen(entry);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    widest = std::max<int>(widest, size.cx);
  }
  SelectObject(dc, old);
  ReleaseDC(n.hwnd, dc);
  const int margins = 2 * GetSystemMetricsForDpi(SM_CXEDGE, dpi_) + 8;
  SendMessageW(n.hwnd, CB_SETDROPPEDWIDTH,
               static_cast<WPARAM>(std::max<int>(r.right - r.left, widest + margins)), 0);
}

void FormWindow::OnDpiChanged(UINT dpi, const RECT& suggested) {
  dpi_ = dpi;
  HFONT old = font_;
  font_ = CreateFormFont(form_.spec().font, dpi_);
  Layout();
  if (old) DeleteObject(old);
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- model to view

FormWindow::Native* FormWindow::NativeOf(const Control& c) {
  for (Native& n : natives_)
    if (n.control == &c) return &n;
  return nullptr;
}

const FormWindow::Native* FormWindow::NativeOf(HWND hwnd) const {
  for (const Native& n : natives_)
    if (n.hwnd == hwnd) return &n;
  return nullptr;
}

Control* FormWindow::ControlAt(HWND hwnd) const {
  for (HWND h = hwnd; h && h != hwnd_; h = GetAncestor(h, GA_PARENT)) {
    if (const Native* n = NativeOf(h)) return n->control;
  }
  return nullptr;
}

HWND FormWindow::HandleOf(const Control& c) const {
  for (const Native& n : natives_)
    if (n.control == &c) return n.hwnd;
  return nullptr;
}

bool FormWindow::ListDropped() const {
  for (const Native& n : natives_) {
    if (n.control->kind() == ControlKind::DropDownList &&
        SendMessageW(n.hwnd, CB_GETDROPPEDSTATE, 0, 0))
      return true;
  }
  return false;
}

void FormWindow::ControlChanged(const Control& c) {
  if (Native* n = NativeOf(c)) Apply(*n);
}

void FormWindow::Apply(Native& n) {
  const Control& c = *n.control;
  const bool wasMirroring = std::exchange(mirroring_, true);
  if (c.kind() == ControlKind::DropDownList) {
    if (n.items != c.items()) {
      SendMessageW(n.hwnd, CB_RESETCONTENT, 0, 0);
      for (const std::string& item : c.items())
        SendMessageW(n.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
      n.items = c.items();
      SetDroppedHeight(n);
    }
    if (SendMessageW(n.hwnd, CB_GETCURSEL, 0, 0) != c.listIndex())
      SendMessageW(n.hwnd, CB_SETCURSEL, static_cast<WPARAM>(c.listIndex()), 0);
  } else {
    const std::wstring text = Widen(c.text());
    if (WindowText(n.hwnd) != text) SetWindowTextW(n.hwnd, text.c_str());
  }
  if (c.kind() == ControlKind::OptionButton || c.kind() == ControlKind::CheckBox) {
    const WPARAM check = c.value() ? BST_CHECKED : BST_UNCHECKED;
    if (static_cast<WPARAM>(SendMessageW(n.hwnd, BM_GETCHECK, 0, 0)) != check)
      SendMessageW(n.hwnd, BM_SETCHECK, check, 0);
  }
  if (!IsWindowEnabled(n.hwnd) != !c.enabled()) EnableWindow(n.hwnd, c.enabled());
  UpdateAreaTip(n);
  const bool shown = (GetWindowLongW(n.hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
  if (shown != c.visible()) ShowWindow(n.hwnd, c.visible() ? SW_SHOWNA : SW_HIDE);
  mirroring_ = wasMirroring;
}

void FormWindow::FocusChanged(const Control* c) {
  if (!hwnd_) return;
  HWND target = c ? HandleOf(*c) : hwnd_;
  if (!target) return;
  mirroring_ = true;
  if (GetFocus() != target) ::SetFocus(target);
  mirroring_ = false;
  ShowDefaultButton();
  // Windows selects the whole text of a box reached by Tab or an access key, and
  // of the box a window opens with.
  const bool opening = c && std::exchange(firstFocus_, false);
  if (c && c->kind() == ControlKind::TextBox && (windows_.keyboardNavigation || opening))
    SendMessageW(target, EM_SETSEL, 0, -1);
}

// Enter clicks the focused push button, else the window's default one; the thick
// border shows which.
void FormWindow::ShowDefaultButton() {
  const Control* focus = form_.focus();
  const bool onButton = focus && focus->kind() == ControlKind::CommandButton;
  for (const Native& n : natives_) {
    if (n.control->kind() != ControlKind::CommandButton) continue;
    const bool isDefault =
        onButton ? n.control == focus : (n.control->spec().flags & flags::Default) != 0;
    const LONG style = isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if ((GetWindowLongW(n.hwnd, GWL_STYLE) & BS_TYPEMASK) != style)
      SendMessageW(n.hwnd, BM_SETSTYLE, static_cast<WPARAM>(style), TRUE);
  }
}

void FormWindow::RestoreFocus() {
  if (Control* c = form_.focus()) FocusChanged(c);
}

// ---- view to model

LRESULT CALLBACK FormWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->OnMessage(msg, wp, lp);
}

// The model may unload the form from any User... call, destroying this object:
// nothing after such a call may touch a member.
LRESULT FormWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (lp) return OnCommand(HIWORD(wp), reinterpret_cast<HWND>(lp));
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // Labels, frames and buttons show the window's background through.
      HDC dc = reinterpret_cast<HDC>(wp);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(IsWindowEnabled(reinterpret_cast<HWND>(lp)) ? COLOR_BTNTEXT
                                                                                : COLOR_GRAYTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case WM_CLOSE: {
      Form& form = form_;
      form.UserCloseBox();
      return 0;
    }
    case WM_DPICHANGED:
      OnDpiChanged(LOWORD(wp), *reinterpret_cast<const RECT*>(lp));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT FormWindow::OnCommand(UINT code, HWND from) {
  const Native* n = NativeOf(from);
  if (!n || mirroring_) return 0;
  Form& form = form_;
  Control& c = *n->control;
  switch (c.kind()) {
    case ControlKind::CommandButton:
    case ControlKind::OptionButton:
    case ControlKind::CheckBox:
      if (code == BN_CLICKED) form.UserClick(c);
      break;
    case ControlKind::TextBox:
      if (code == EN_CHANGE) form.UserType(c, Narrow(WindowText(from)));
      break;
    case ControlKind::DropDownList:
      if (code == CBN_SELCHANGE) {
        // A pick of the current entry also notifies; only a new value counts.
        const int index = static_cast<int>(SendMessageW(from, CB_GETCURSEL, 0, 0));
        if (index != c.listIndex()) form.UserPick(c, index);
      }
      break;
    default:
      break;
  }
  return 0;
}

LRESULT CALLBACK FormWindow::ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                         DWORD_PTR selfData) {
  auto* self = reinterpret_cast<FormWindow*>(selfData);
  if (msg == WM_SETFOCUS) {
    const LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
    // The focus got here natively (the model already agreed to the click that
    // caused it); let the model follow.
    if (!self->mirroring_) {
      Control* c = self->ControlAt(hwnd);
      Form& form = self->form_;
      if (c && c != form.focus() && c->CanTakeFocus()) {
        form.FocusArrived(*c);
        self->ShowDefaultButton();
      }
    }
    return result;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace toolkit::win32
