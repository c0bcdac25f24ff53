// Windows declared as data: one row per control, in the units and terms of the
// window's design (twips, tab index, "&" access keys).
#pragma once

#include <string_view>
#include <vector>

namespace toolkit {

enum class ControlKind {
  Label,
  TextBox,
  Frame,
  OptionButton,
  CheckBox,
  CommandButton,
  DropDownList,  // pick-only: the user chooses an entry and cannot type
};

// Element number of a control that is not part of an indexed group.
constexpr int kNoIndex = -1;

namespace flags {
enum : unsigned {
  None = 0,
  Default = 1u << 0,      // the window's default button (Enter)
  Cancel = 1u << 1,       // the window's cancel button (Esc)
  RightAlign = 1u << 2,   // text box contents aligned right
  Transparent = 1u << 3,  // label drawn without a background of its own
  Wrap = 1u << 4,         // label text wraps inside the label
  Disabled = 1u << 5,     // disabled when the window is created
  Selected = 1u << 6,     // option button selected / check box ticked when created
};
}  // namespace flags

// Left, top, width, height in twips (1440 to the inch), relative to the container.
struct Twips {
  int left;
  int top;
  int width;
  int height;
};

// A control of the same form, by name and element.
struct ControlRef {
  std::string_view name;
  int index = kNoIndex;
};

struct ControlSpec {
  std::string_view name;
  int index;                   // element of an indexed group, or kNoIndex
  ControlKind kind;
  std::string_view caption;    // caption, or a text box's initial text
  Twips rect;
  int tab;                     // tab index
  std::string_view container;  // the frame holding the control; empty for the window
  std::string_view toolTip;    // empty: none
  unsigned flags;
  // The label or frame whose caption names this control for screen readers
  // (a text box or list has no caption of its own); none: its own caption.
  ControlRef label = {};
};

struct FontSpec {
  std::string_view face;
  double points;
  int weight;
  int charset;  // 128 is Shift_JIS
};

struct FormSpec {
  std::string_view name;
  std::string_view caption;
  int clientWidth;   // twips
  int clientHeight;  // twips
  FontSpec font;
  std::vector<ControlSpec> controls;
};

}  // namespace toolkit
