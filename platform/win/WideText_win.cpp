/*
 * Converts between a code page and UTF-16 with two system calls each way: one measures, the other
 * fills a string of just that length. Widen and Narrow are the UTF-8 case without flags and turn a
 * refusal into an empty string.
 */
#include "platform/win/WideText.h"

#include <windows.h>

namespace platform::win {

std::optional<std::wstring> ToUtf16(unsigned codePage, unsigned long flags, std::string_view text) {
  // The system function fails on a size of 0, so without this an empty text would look refused.
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  // With an explicit size no terminator is counted, so length is that of the text alone.
  const int length = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), length);
  return wide;
}

std::optional<std::string> FromUtf16(unsigned codePage, unsigned long flags, std::wstring_view text,
                                     int* usedDefault) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, usedDefault);
  if (length <= 0) return std::nullopt;
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, flags, text.data(), size, narrow.data(), length, nullptr,
                      usedDefault);
  return narrow;
}

std::wstring Widen(std::string_view utf8) { return ToUtf16(CP_UTF8, 0, utf8).value_or(L""); }

std::string Narrow(std::wstring_view utf16) { return FromUtf16(CP_UTF8, 0, utf16).value_or(""); }

}  // namespace platform::win
