// The main window's design: caption, size, font and one row per control.
#pragma once

#include "toolkit/FormSpec.h"

namespace ui {

const toolkit::FormSpec& frmMainLayout();

// The font of both windows.
inline constexpr toolkit::FontSpec kWindowFont{"ＭＳ Ｐゴシック", 10.2, 400, 128};

}  // namespace ui
