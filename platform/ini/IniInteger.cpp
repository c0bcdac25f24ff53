#include "platform/ini/IniInteger.h"

#include "platform/ini/IniText.h"

namespace platform::ini {

namespace {

constexpr std::size_t kReadBufferUnits = 30;

// What a quoted or plain value keeps in a buffer of n units: a text of n-1
// or more is cut to n-1, and a quoted one whose inside is exactly n-1 long
// loses one more.
std::string_view AsReadIntoBuffer(std::string_view raw) {
  const std::string_view inner = text::Unquote(raw);
  const std::size_t room = kReadBufferUnits - 1;
  if (inner.size() != raw.size() && inner.size() == room) return inner.substr(0, room - 1);
  return inner.substr(0, room);
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

}  // namespace

std::int32_t ParseProfileInt(std::string_view rawValue, std::int32_t defaultValue) {
  const std::string_view value = AsReadIntoBuffer(rawValue);
  if (value.empty()) return defaultValue;
  std::size_t at = 0;
  while (at < value.size() && static_cast<unsigned char>(value[at]) <= ' ') ++at;
  bool negative = false;
  if (at < value.size() && (value[at] == '+' || value[at] == '-')) {
    negative = value[at] == '-';
    ++at;
  }
  unsigned base = 10;
  if (at + 1 < value.size() && value[at] == '0') {
    const char prefix = value[at + 1];
    base = prefix == 'x' ? 16 : prefix == 'o' ? 8 : prefix == 'b' ? 2 : 10;
    if (base != 10) at += 2;
  }
  std::uint32_t total = 0;
  for (; at < value.size(); ++at) {
    const int digit = DigitValue(value[at]);
    if (digit >= static_cast<int>(base)) break;
    total = total * base + static_cast<std::uint32_t>(digit);
  }
  if (negative) total = 0u - total;
  return static_cast<std::int32_t>(total);
}

}  // namespace platform::ini
