#include "toolkit/win32/FormWindow.h"

#include <algorithm>
#include <utility>

#include "platform/win/WideText.h"
#include "toolkit/win32/AccessibleControl.h"
#include "toolkit/win32/ControlIds.h"
#include "toolkit/win32/ControlStyle.h"
#include "toolkit/win32/Dpi.h"
#include "toolkit/win32/DropDown.h"
#include "toolkit/win32/FormClass.h"
#include "toolkit/win32/OpenWindows.h"

namespace toolkit::win32 {
namespace {

using platform::win::Narrow;
using platform::win::Widen;

constexpr int kMaxTipWidthTwips = 6000;

std::wstring WindowText(HWND hwnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// While the window does what the model says, the notifications it raises are
// not the user's doing.
class Mirroring {
 public:
  explicit Mirroring(bool& flag) : flag_(flag), was_(std::exchange(flag, true)) {}
  ~Mirroring() { flag_ = was_; }
  Mirroring(const Mirroring&) = delete;
  Mirroring& operator=(const Mirroring&) = delete;

 private:
  bool& flag_;
  bool was_;
};

}  // namespace

FormWindow::FormWindow(Form& form, OpenWindows& windows, HWND owner)
    : form_(form), windows_(windows) {
  const FormSpec& spec = form.spec();
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | (owner ? 0 : WS_MINIMIZEBOX);
  // WM_NCCREATE hands `this` to the window procedure, which then knows hwnd_.
  hwnd_ = CreateWindowExW(0, FormClass(&FormWindow::WindowProc), Widen(spec.caption).c_str(),
                          style, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, owner, nullptr,
                          GetModuleHandleW(nullptr), this);
  if (!hwnd_) return;
  windows_.Add(*this);

  dpi_ = dpi::Of(hwnd_);
  font_ = MakeFont();
  // Everything is built while the window is still hidden, each control in its
  // final state, so that nothing is moved, shown or redrawn twice.
  tips_ = std::make_unique<ToolTips>(hwnd_, Px(kMaxTipWidthTwips));
  CreateControls();

  // Centred on the work area of the monitor it opens on.
  RECT frame{0, 0, Px(spec.clientWidth), Px(spec.clientHeight)};
  dpi::AdjustFrame(frame, style, 0, dpi_);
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
  // Nothing may call back into this object while the windows go away: the
  // window's procedure and its controls' find it through this.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);  // and the tool tip control it owns
  hwnd_ = nullptr;
  tips_.reset();
  natives_.clear();
  if (font_) DeleteObject(font_);
  font_ = nullptr;
}

// ---- creation and layout

void FormWindow::CreateControls() {
  const auto& controls = form_.controls();
  natives_.resize(controls.size());
  // The z-order is the tab order, and where screen readers look for a control's
  // label: just before it. A frame comes before the controls it holds, and the
  // label naming a control just before it even when it comes after it in the
  // tab order. (The model keeps the tab order itself; frames still paint behind
  // their controls, see ControlStyle.cpp.)
  Mirroring mirroring(mirroring_);
  auto create = [&](const Control& c) {
    for (size_t i = 0; i < controls.size(); ++i) {
      if (controls[i].get() == &c && !natives_[i].hwnd) natives_[i] = {controls[i].get(), CreateControl(c), {}};
    }
  };
  for (const Control* c : form_.TabOrder()) {
    if (const ControlRef& label = c->spec().label; !label.name.empty()) create(form_(label.name, label.index));
    create(*c);
  }
  for (Native& n : natives_) {
    FollowFocus(n.hwnd);
    const Control& c = *n.control;
    if ((c.kind() == ControlKind::OptionButton || c.kind() == ControlKind::CheckBox) && c.value())
      SendMessageW(n.hwnd, BM_SETCHECK, BST_CHECKED, 0);
    if (c.kind() == ControlKind::DropDownList) {
      Apply(n);  // its entries and selection
      if (n.items.empty()) SizeList(n);
    }
    // A control that gets the mouse shows its own tip; the others' come from
    // areas of the window.
    if (!PassesMouseThrough(c.kind()) && !c.spec().toolTip.empty())
      tips_->AddOwn(n.hwnd, Widen(c.spec().toolTip));
  }
  UpdateAreaTips();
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

std::vector<CaptionRoom> FormWindow::Captions() const {
  std::vector<CaptionRoom> rooms;
  for (const auto& c : form_.controls()) {
    const RECT r = ControlRect(c->spec());
    const SIZE size{r.right - r.left, r.bottom - r.top};
    if (auto room = CaptionRoomOf(c->spec(), Widen(c->text()), size, dpi_))
      rooms.push_back(std::move(*room));
    // A closed drop-down list shows one entry at a time, and any may be chosen.
    if (c->kind() == ControlKind::DropDownList) {
      for (const std::string& item : c->items()) rooms.push_back(ItemRoomOf(Widen(item), size, dpi_));
    }
  }
  return rooms;
}

HFONT FormWindow::MakeFont() const { return CreateFormFont(form_.spec().font, dpi_, Captions()); }

// Where the mouse reaches the window itself: over labels and frames, and over
// disabled controls. Where a frame's area covers a control's, the control wins.
void FormWindow::UpdateAreaTips() {
  if (!tips_) return;
  std::vector<ToolTips::Area> areas;
  for (bool frames : {false, true}) {
    for (const Native& n : natives_) {
      const Control& c = *n.control;
      if ((c.kind() == ControlKind::Frame) != frames || c.spec().toolTip.empty()) continue;
      if (!c.visible() || (!PassesMouseThrough(c.kind()) && c.enabled())) continue;
      areas.push_back({static_cast<UINT_PTR>(ControlId(c.spec().tab)), ControlRect(c.spec()),
                       Widen(c.spec().toolTip)});
    }
  }
  tips_->SetAreas(std::move(areas));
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
    if (n.control->kind() == ControlKind::DropDownList) SizeList(n);
  }
  UpdateAreaTips();
  if (tips_) tips_->SetMaxWidth(Px(kMaxTipWidthTwips));
}

void FormWindow::SizeList(Native& n) {
  SizeDropDown(n.hwnd, ControlRect(n.control->spec()), n.items, font_, dpi_);
}

void FormWindow::OnDpiChanged(UINT dpi, const RECT& suggested) {
  dpi_ = dpi;
  HFONT old = font_;
  font_ = MakeFont();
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
  Mirroring mirroring(mirroring_);
  if (c.kind() == ControlKind::DropDownList) {
    if (n.items != c.items()) {
      SendMessageW(n.hwnd, CB_RESETCONTENT, 0, 0);
      for (const std::string& item : c.items())
        SendMessageW(n.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
      n.items = c.items();
      SizeList(n);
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
  bool tipsMove = false;
  if (!IsWindowEnabled(n.hwnd) != !c.enabled()) {
    EnableWindow(n.hwnd, c.enabled());
    tipsMove = true;
  }
  const bool shown = (GetWindowLongW(n.hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
  if (shown != c.visible()) {
    ShowWindow(n.hwnd, c.visible() ? SW_SHOWNA : SW_HIDE);
    tipsMove = true;
  }
  if (tipsMove) UpdateAreaTips();
}

void FormWindow::FocusChanged(const Control* c, FocusCause cause) {
  PlaceFocus(c);
  // Windows selects the whole text of a box reached by Tab or an access key, and
  // of the box a window opens with; a click places the caret itself, and a
  // refused move leaves the box as the user had it.
  const bool selectAll = cause == FocusCause::Keyboard || cause == FocusCause::Opening;
  if (c && c->kind() == ControlKind::TextBox && selectAll) {
    if (HWND box = HandleOf(*c)) SendMessageW(box, EM_SETSEL, 0, -1);
  }
}

void FormWindow::PlaceFocus(const Control* c) {
  if (!hwnd_) return;
  HWND target = c ? HandleOf(*c) : hwnd_;
  if (!target) return;
  {
    Mirroring mirroring(mirroring_);
    if (GetFocus() != target) ::SetFocus(target);
  }
  ShowDefaultButton();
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
  if (Control* c = form_.focus()) PlaceFocus(c);
}

// ---- view to model

LRESULT CALLBACK FormWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* created = reinterpret_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    created->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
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
      if (tips_) tips_->Relay(msg, wp, lp);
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

LRESULT FormWindow::AnswerGetObject(HWND control, WPARAM wp, LPARAM lp) const {
  const Native* n = NativeOf(control);
  if (!n) return 0;
  const ControlSpec& spec = n->control->spec();
  HWND label = nullptr;
  if (!spec.label.name.empty()) label = HandleOf(form_(spec.label.name, spec.label.index));
  return win32::AnswerGetObject({spec.kind, control, label}, wp, lp);
}

// The control's own procedure goes behind ControlProc, which keeps it in the
// control's GWLP_USERDATA (the application's to use on a standard control).
// Not the common controls' SetWindowSubclass: every message through such a
// subclass looks its data up in the control's properties, which under Wine is
// a round trip to the server, and a control gets hundreds of messages before
// the window is first painted.
void FormWindow::FollowFocus(HWND control) {
  SetWindowLongPtrW(control, GWLP_USERDATA, GetWindowLongPtrW(control, GWLP_WNDPROC));
  SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FormWindow::ControlProc));
}

LRESULT CALLBACK FormWindow::ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const auto own = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_GETOBJECT) {
    auto* self = reinterpret_cast<FormWindow*>(
        GetWindowLongPtrW(GetAncestor(hwnd, GA_PARENT), GWLP_USERDATA));
    if (const LRESULT answer = self ? self->AnswerGetObject(hwnd, wp, lp) : 0) return answer;
  }
  const LRESULT result = CallWindowProcW(own, hwnd, msg, wp, lp);
  if (msg != WM_SETFOCUS) return result;
  // Null once the window is being destroyed.
  auto* self = reinterpret_cast<FormWindow*>(
      GetWindowLongPtrW(GetAncestor(hwnd, GA_PARENT), GWLP_USERDATA));
  if (self) {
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
  }
  return result;
}

}  // namespace toolkit::win32
