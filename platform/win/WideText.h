// UTF-16 for the Windows edge: the program keeps text in UTF-8 (and the client
// file's in the ANSI code page) and the "W" functions of Windows take UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::win {

// Text of a code page (65001 for UTF-8, 0 for the system's ANSI code page) to
// UTF-16 and back, with MultiByteToWideChar's or WideCharToMultiByte's flags;
// nothing when the system refuses the text. usedDefault, where given, tells
// whether a character had no equivalent (never for UTF-8).
std::optional<std::wstring> ToUtf16(unsigned codePage, unsigned long flags, std::string_view text);
std::optional<std::string> FromUtf16(unsigned codePage, unsigned long flags, std::wstring_view text,
                                     int* usedDefault = nullptr);

// UTF-8 <-> UTF-16; invalid input becomes U+FFFD.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace platform::win
