#include "toolkit/win32/ControlStyle.h"

#include "toolkit/win32/Dpi.h"

namespace toolkit::win32 {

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
      // Before its controls in the z-order (AccessibleControl.h), yet painted
      // after them and clipping none of them: a group box draws only its border
      // and caption.
      return {L"BUTTON", child | BS_GROUPBOX, WS_EX_TRANSPARENT};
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

std::optional<CaptionRoom> CaptionRoomOf(const ControlSpec& spec, const std::wstring& caption,
                                         SIZE size, UINT dpi) {
  if (caption.empty()) return std::nullopt;
  auto px = [dpi](int at96) { return MulDiv(at96, static_cast<int>(dpi), 96); };
  const bool wraps = (spec.flags & flags::Wrap) != 0;
  switch (spec.kind) {
    case ControlKind::Label:
      return CaptionRoom{caption, size.cx, size.cy, wraps};
    case ControlKind::Frame:
      // The caption sits in the top border, between the rounded corners.
      return CaptionRoom{caption, size.cx - 2 * px(8), size.cy, false};
    case ControlKind::OptionButton:
    case ControlKind::CheckBox:
      // The check mark (13 pixels at 96 DPI), the gap after it, the focus frame.
      return CaptionRoom{caption, size.cx - px(20), size.cy, wraps};
    case ControlKind::CommandButton:
      // The raised border and the focus frame inside it.
      return CaptionRoom{caption, size.cx - 2 * px(5), size.cy - 2 * px(3), false};
    case ControlKind::TextBox:
    case ControlKind::DropDownList:
      break;
  }
  return std::nullopt;
}

CaptionRoom ItemRoomOf(const std::wstring& item, SIZE size, UINT dpi) {
  // The arrow button is as wide as a scroll bar; beside the sunken border on
  // each side the selection keeps a margin of 2 pixels at 96 DPI.
  const int margins = dpi::SystemMetric(SM_CXVSCROLL, dpi) +
                      2 * (dpi::SystemMetric(SM_CXEDGE, dpi) + MulDiv(2, static_cast<int>(dpi), 96));
  return CaptionRoom{item, size.cx - margins, size.cy, false};
}

bool PassesMouseThrough(ControlKind kind) {
  return kind == ControlKind::Label || kind == ControlKind::Frame;
}

}  // namespace toolkit::win32
