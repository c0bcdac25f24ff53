/*
 * Converts between UTF-8 and UTF-16 through the Windows conversion calls, passing explicit
 * lengths, so no terminator is needed or counted.
 */
#include "tests/e2e/Utf8.h"

#include <windows.h>

namespace e2e {

std::wstring Widen(std::string_view s) {
  // UTF-16 never needs more units than UTF-8 has bytes: é takes two bytes and one unit, an emoji
  // four and two.
  std::wstring out(s.size(), L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(),
                                    static_cast<int>(out.size()));
  out.resize(static_cast<size_t>(n > 0 ? n : 0));
  return out;
}

std::string Narrow(std::wstring_view s) {
  if (s.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

}  // namespace e2e
