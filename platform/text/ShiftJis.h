// Byte classes of code page 932 (Shift_JIS), the ANSI code page of the
// portable build and of the target system.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/AnsiCodePage.h"

namespace platform::sjis {

inline bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

inline bool IsTrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// The lead bytes above as a rule for scanning text.
const LeadByteRule& LeadBytes();

// The text as the system's profile functions see it after their round trip
// through UTF-16: a lead byte whose next byte is no trail byte, or that ends
// the text, becomes U+30FB (0x81 0x45) and takes that next byte with it.
std::string WithInvalidPairsReplaced(std::string_view text);

}  // namespace platform::sjis
