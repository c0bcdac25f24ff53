#include "platform/files/TempFileName.h"

#include <cstdio>

#include "platform/text/Ascii.h"

namespace platform::temp_name {

namespace {

constexpr std::string_view kMarker = ".rozazidi-";
constexpr std::string_view kTemporary = ".tmp";
constexpr std::string_view kBackup = ".bak";
constexpr std::string_view kRollback = "rollback";
constexpr std::size_t kRandomDigits = 8;

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

std::string Named(std::string_view fileName, std::uint32_t random, std::string_view suffix) {
  char digits[kRandomDigits + 1];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(random));
  std::string name(fileName);
  name += kMarker;
  name += digits;
  name += suffix;
  return name;
}

bool IsNamed(std::string_view fileName, std::string_view entry, std::string_view suffix) {
  const std::size_t length = fileName.size() + kMarker.size() + kRandomDigits + suffix.size();
  if (entry.size() != length) return false;
  if (!ascii::EqualsIgnoringCase(entry.substr(0, fileName.size()), fileName)) return false;
  std::string_view rest = entry.substr(fileName.size());
  if (rest.substr(0, kMarker.size()) != kMarker) return false;
  rest.remove_prefix(kMarker.size());
  for (std::size_t i = 0; i < kRandomDigits; ++i) {
    if (!IsHex(rest[i])) return false;
  }
  return rest.substr(kRandomDigits) == suffix;
}

}  // namespace

std::string Make(std::string_view fileName, std::uint32_t random) {
  return Named(fileName, random, kTemporary);
}

std::string MakeBackup(std::string_view fileName, std::uint32_t random) {
  return Named(fileName, random, kBackup);
}

std::string Rollback(std::string_view fileName) {
  std::string name(fileName);
  name += kMarker;
  name += kRollback;
  return name;
}

bool IsOurs(std::string_view fileName, std::string_view entry) {
  return IsNamed(fileName, entry, kTemporary);
}

bool IsBackup(std::string_view fileName, std::string_view entry) {
  return IsNamed(fileName, entry, kBackup);
}

}  // namespace platform::temp_name
