#include "ui/NumberText.h"

#include <charconv>
#include <limits>
#include <string>

namespace ui {
namespace {

// One character of the text, as ASCII when it is a full-width twin of one;
// 0 for anything else that is not ASCII.
struct Decoded {
  char ascii;
  std::size_t length;
};

Decoded DecodeOne(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x80) return {static_cast<char>(byte), 1};
  // Full-width forms U+FF01..U+FF5E are EF BC 81..EF BD 9E; the ideographic space is E3 80 80.
  if (at + 2 < text.size() && byte == 0xEF) {
    const auto second = static_cast<unsigned char>(text[at + 1]);
    const auto third = static_cast<unsigned char>(text[at + 2]);
    unsigned code = 0;
    if (second == 0xBC && third >= 0x81 && third <= 0xBF) code = 0xFF00 + (third - 0x80);
    if (second == 0xBD && third >= 0x80 && third <= 0x9E) code = 0xFF40 + (third - 0x80);
    if (code != 0) return {static_cast<char>(code - 0xFF00 + 0x20), 3};
  }
  if (at + 2 < text.size() && byte == 0xE3 && text[at + 1] == '\x80' && text[at + 2] == '\x80') {
    return {' ', 3};
  }
  if (at + 2 < text.size() && byte == 0xE2 && text[at + 1] == '\x88' && text[at + 2] == '\x92') {
    return {'-', 3};  // U+2212 MINUS SIGN, which some input methods type for "－"
  }
  return {0, 1};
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
