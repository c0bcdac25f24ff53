// UTF-8 <-> UTF-16 for the Windows edge: the program keeps text in UTF-8 and the
// "W" functions of Windows take UTF-16. Invalid input becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace platform::win {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace platform::win
