// UTF-8 in memory, UTF-16 at the window functions.
#pragma once

#include <string>
#include <string_view>

namespace toolkit::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace toolkit::win32
