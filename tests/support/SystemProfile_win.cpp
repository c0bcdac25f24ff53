/*
 * Runs reads and writes through the A profile functions on one path, so text passes as ANSI bytes.
 * Name lists come back as NUL-ended items in one fixed-size buffer, which SplitList cuts into
 * strings. KeyNames gets its list from Text with a null key, so the same buffer limit holds for
 * it.
 */
#include "tests/support/SystemProfile.h"

#include <windows.h>

#include "platform/win/WideText.h"

namespace test_support {
namespace {

constexpr DWORD kBufferSize = 65536;

// A list of NUL-ended items, as the profile functions return names.
std::vector<std::string> SplitList(const char* list, DWORD length) {
  std::vector<std::string> items;
  // For "a", NUL, "bc", NUL the items start at 0 and 2; a length of 4 or 5 gives the same two.
  for (DWORD at = 0; at < length;) {
    const std::string item(list + at);
    items.push_back(item);
    at += static_cast<DWORD>(item.size()) + 1;
  }
  return items;
}

}  // namespace

std::string SystemProfile::Text(const std::string& section, const char* key,
                                const char* fallback) const {
  std::vector<char> buffer(kBufferSize, '\0');
  const DWORD length = GetPrivateProfileStringA(section.c_str(), key, fallback, buffer.data(),
                                                kBufferSize, path_.c_str());
  return std::string(buffer.data(), length);
}

std::int32_t SystemProfile::Int(const std::string& section, const std::string& key,
                                int fallback) const {
  return static_cast<std::int32_t>(
      GetPrivateProfileIntA(section.c_str(), key.c_str(), fallback, path_.c_str()));
}

void SystemProfile::Write(const std::string& section, const std::string& key,
                          const std::string& value) const {
  WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path_.c_str());
}

void SystemProfile::Flush() const {
  // With all three names null nothing is written; the system drops its cached copy of the file.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, path_.c_str());
}

std::vector<std::string> SystemProfile::SectionNames() const {
  std::vector<char> buffer(kBufferSize, '\0');
  const DWORD length = GetPrivateProfileSectionNamesA(buffer.data(), kBufferSize, path_.c_str());
  return SplitList(buffer.data(), length);
}

std::vector<std::string> SystemProfile::KeyNames(const std::string& section) const {
  const std::string list = Text(section, nullptr, "");
  // The string's own closing NUL ends the last item.
  return SplitList(list.data(), static_cast<DWORD>(list.size()));
}

std::string AnsiPath(const std::filesystem::path& path) {
  // A failed conversion gives an empty string.
  return platform::win::FromUtf16(CP_ACP, 0, path.wstring()).value_or("");
}

}  // namespace test_support
