// What a screen reader learns of a control (Microsoft Active Accessibility).
// The system's own accessible object of a standard control names it by its
// text, or, for a text box or a list, by the label just before it in the
// z-order; some systems name a list by its chosen entry and give most controls
// no role of their own. A control answers WM_GETOBJECT with the system's object
// wrapped: the name, role and checked state come from the form's design, the
// rest from the system's object.
//
// oleacc.dll and oleaut32.dll are loaded from the system folder on the first
// request, so that a program nobody asks about never loads them; when they
// cannot be loaded the request goes on to the system's own answer.
#pragma once

#include "toolkit/FormSpec.h"
#include "toolkit/win32/WinApi.h"

namespace toolkit::win32 {

// What the design says of one control.
struct AccessibleFacts {
  ControlKind kind;
  HWND control;
  HWND label;  // the label or frame whose caption names the control; null: its own caption
};

// The answer to WM_GETOBJECT for OBJID_CLIENT; 0 when the system's own answer
// should stand (another object was asked for, or the system's parts are missing).
LRESULT AnswerGetObject(const AccessibleFacts& facts, WPARAM wp, LPARAM lp);

// The accessible name of a caption: its access-key mark removed ("&&" stays one "&").
std::wstring AccessibleNameOf(const std::wstring& caption);

// The role a screen reader announces for a kind of control (ROLE_SYSTEM_...).
LONG AccessibleRoleOf(ControlKind kind);

}  // namespace toolkit::win32
