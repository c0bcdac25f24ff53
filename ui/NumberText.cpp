#include "ui/NumberText.h"

#include <charconv>
#include <limits>
#include <string>

#include "config/SystemServices.h"

namespace ui {
namespace {

// One character of the text, as ASCII when it is a full-width twin of one;
// 0 for anything else that is not ASCII.
struct Decoded {
  char ascii;
  std::size_t length;
};

Decoded DecodeOne(std::string_view text, std::size_t at) {
  const config::utf8::Char c = config::utf8::DecodeAt(text, at);
  if (!c.wellFormed) return {0, 1};
  if (c.point < 0x80) return {static_cast<char>(c.point), 1};
  // The full-width forms U+FF01..U+FF5E of "!".."~".
  if (c.point >= 0xFF01 && c.point <= 0xFF5E) {
    return {static_cast<char>(c.point - 0xFF00 + 0x20), c.length};
  }
  if (c.point == 0x3000) return {' ', c.length};  // the ideographic space
  if (c.point == 0x2212) return {'-', c.length};  // MINUS SIGN, which some input methods type for "－"
  return {0, c.length};
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> ReadNumber(std::string_view utf8Text) {
  std::string ascii;
  for (std::size_t at = 0; at < utf8Text.size();) {
    const Decoded d = DecodeOne(utf8Text, at);
    if (d.ascii == 0) return std::nullopt;
    ascii += d.ascii;
    at += d.length;
  }

  std::size_t begin = 0;
  std::size_t end = ascii.size();
  while (begin < end && IsBlank(ascii[begin])) ++begin;
  while (end > begin && IsBlank(ascii[end - 1])) --end;
  std::string_view number(ascii.data() + begin, end - begin);

  bool negative = false;
  if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
    negative = number.front() == '-';
    number.remove_prefix(1);
  }
  // digits, optionally "." and more digits; at least one digit in all.
  std::size_t i = 0;
  std::size_t digits = 0;
  while (i < number.size() && IsDigit(number[i])) ++i, ++digits;
  if (i < number.size() && number[i] == '.') {
    ++i;
    while (i < number.size() && IsDigit(number[i])) ++i, ++digits;
  }
  if (digits == 0 || i != number.size()) return std::nullopt;

  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                      std::chars_format::fixed);
  if (result.ec == std::errc::result_out_of_range) {
    value = std::numeric_limits<double>::infinity();
  } else if (result.ec != std::errc() || result.ptr != number.data() + number.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace ui
