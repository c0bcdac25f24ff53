#include "platform/files/TempFileName.h"

#include <cstdio>

namespace platform::temp_name {

namespace {

constexpr std::string_view kMarker = ".rozazidi-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kRandomDigits = 8;

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string Make(std::string_view fileName, std::uint32_t random) {
  char digits[kRandomDigits + 1];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(random));
  std::string name(fileName);
  name += kMarker;
  name += digits;
  name += kSuffix;
  return name;
}

bool IsOurs(std::string_view fileName, std::string_view entry) {
  const std::size_t length = fileName.size() + kMarker.size() + kRandomDigits + kSuffix.size();
  if (entry.size() != length) return false;
  if (!SameIgnoringAsciiCase(entry.substr(0, fileName.size()), fileName)) return false;
  std::string_view rest = entry.substr(fileName.size());
  if (rest.substr(0, kMarker.size()) != kMarker) return false;
  rest.remove_prefix(kMarker.size());
  for (std::size_t i = 0; i < kRandomDigits; ++i) {
    if (!IsHex(rest[i])) return false;
  }
  return rest.substr(kRandomDigits) == kSuffix;
}

}  // namespace platform::temp_name
