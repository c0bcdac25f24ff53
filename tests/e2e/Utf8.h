// UTF-8, as the scenarios write texts, to and from the UTF-16 of the W functions.
#pragma once

#include <string>
#include <string_view>

namespace e2e {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace e2e
