// How GetPrivateProfileIntA turns a value into a number.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::ini {

// rawValue is the value as it stands in the file after trimming, quotes still
// on. The system reads it into a buffer of 30 UTF-16 units first (so at most 29
// characters count), gives the default for an empty text, then skips leading
// control characters and spaces, takes one "+" or "-", a lower-case "0x", "0o"
// or "0b" prefix, and digits up to the first that does not belong, wrapping
// modulo 2^32.
std::int32_t ParseProfileInt(std::string_view rawValue, std::int32_t defaultValue);

}  // namespace platform::ini
