// How a control of the form model is made as a standard Win32 control: its
// window class and styles, and the room it leaves its caption.
#pragma once

#include <optional>
#include <string>

#include "toolkit/FormSpec.h"
#include "toolkit/win32/FormFont.h"
#include "toolkit/win32/WinApi.h"

namespace toolkit::win32 {

struct NativeStyle {
  const wchar_t* className;
  DWORD style;  // without WS_VISIBLE and WS_DISABLED, which follow the model
  DWORD exStyle;
};

NativeStyle StyleFor(const ControlSpec& spec);

// The part of a control of `size` pixels that its caption is drawn in (less a
// check mark, a button's border, a frame's corners); none for a control whose
// text is not a caption (text boxes, lists).
std::optional<CaptionRoom> CaptionRoomOf(const ControlSpec& spec, const std::wstring& caption,
                                         SIZE size, UINT dpi);

// The part of a closed drop-down list of `size` pixels that shows its chosen
// entry (less the arrow button, the border and the selection's margin).
CaptionRoom ItemRoomOf(const std::wstring& item, SIZE size, UINT dpi);

// Whether the mouse goes through the control to the window beneath: labels and
// frames answer WM_NCHITTEST with HTTRANSPARENT.
bool PassesMouseThrough(ControlKind kind);

}  // namespace toolkit::win32
