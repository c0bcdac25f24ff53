// Lower-case hexadecimal numbers as the file store writes them into the names
// and headers of its own files: one home for writing and reading them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::hex {

// The value of one lower-case hex digit, or -1 (any character type).
template <typename Char>
int DigitValue(Char c) {
  if (c >= Char('0') && c <= Char('9')) return static_cast<int>(c - Char('0'));
  if (c >= Char('a') && c <= Char('f')) return static_cast<int>(c - Char('a')) + 10;
  return -1;
}

// value as exactly `digits` lower-case hex digits (leading zeros kept).
inline std::string Digits(std::uint64_t value, std::size_t digits) {
  std::string text(digits, '0');
  for (std::size_t i = digits; i-- > 0; value >>= 4) text[i] = "0123456789abcdef"[value & 15];
  return text;
}

// The number the text spells, digits only; none when it is empty, holds
// anything else, or is longer than 16 digits.
inline std::optional<std::uint64_t> Parse(std::string_view text) {
  if (text.empty() || text.size() > 16) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    const int digit = DigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return value;
}

}  // namespace platform::hex
