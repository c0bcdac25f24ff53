// Byte classes of code page 932 (Shift_JIS), the encoding of the client file.
// A trail byte may look like "[", "\", "]" or an ASCII letter, so scans for
// those characters must step over double-byte characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::sjis {

inline bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

inline bool IsTrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// The length of the character starting at text[at]: 2 for a lead byte with a
// byte after it, otherwise 1. With dbcs false every character is one byte.
inline std::size_t CharLength(std::string_view text, std::size_t at, bool dbcs) {
  return dbcs && IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// The text as the system's profile functions see it after their round trip
// through UTF-16: a lead byte whose next byte is no trail byte, or that ends
// the text, becomes U+30FB (0x81 0x45) and takes that next byte with it.
std::string WithInvalidPairsReplaced(std::string_view text);

// True when the text ends in a lead byte that has no trail byte.
bool EndsInLoneLeadByte(std::string_view text);

}  // namespace platform::sjis
