// The buffer wizard's design: caption, size, font, one row per control, and the
// CPU families of its list.
#pragma once

#include <array>
#include <string_view>

#include "toolkit/FormSpec.h"

namespace ui {

const toolkit::FormSpec& frmBufSetLayout();

// The position of an entry is the family index the estimate takes.
inline constexpr std::array<std::string_view, 9> kCpuFamilies{
    "intel 486",
    "intel Pentium, MMX Pentium",
    "AMD K5",
    "Cyrix 6x86, 6x86MX, MII",
    "AMD K6, K6-2, K6-2+, K6-III",
    "intel Pentium Pro, II, III, Xeon, Celeron",
    "AMD Athlon, Duron",
    "Intel Pentium 4",
    "Intel Itanium!?",
};
inline constexpr int kInitialCpuFamily = 5;

}  // namespace ui
