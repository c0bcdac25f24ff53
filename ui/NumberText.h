// Reading a number the user typed into the wizard: blanks around an optional
// sign, decimal digits and an optional decimal fraction. Full-width digits, signs
// and points, as a Japanese input method types them, read as their ASCII twins.
#pragma once

#include <optional>
#include <string_view>

namespace ui {

// The value, or nothing when the text is not such a number. A number too large
// for a double reads as an infinity, so that it is refused as too large rather
// than as not a number.
std::optional<double> ReadNumber(std::string_view utf8Text);

}  // namespace ui
