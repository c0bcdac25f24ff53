/*
 * Rewrites code page 932 text with its malformed pairs replaced, and keeps that page's lead-byte
 * ranges in one shared rule.
 */
#include "platform/text/ShiftJis.h"

namespace platform::sjis {

namespace {
constexpr char kMiddleDot[] = "\x81\x45";
}

std::string WithInvalidPairsReplaced(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (!IsLeadByte(byte)) {
      out += text[at++];
    } else if (at + 1 < text.size() && IsTrailByte(static_cast<unsigned char>(text[at + 1]))) {
      out.append(text, at, 2);
      at += 2;
    } else {
      out += kMiddleDot;
      // After a lead byte that ends the text this lands one past the size, which the loop's test
      // still stops on.
      at += 2;
    }
  }
  return out;
}

const LeadByteRule& LeadBytes() {
  static const LeadByteRule rule{{0x81, 0x9F}, {0xE0, 0xFC}};
  return rule;
}

}  // namespace platform::sjis
