/*
 * Marks inclusive byte ranges in the lead-byte table, and walks text by whole characters to tell a
 * lone lead byte at its end from a trail byte.
 */
#include "platform/text/AnsiCodePage.h"

namespace platform {

LeadByteRule::LeadByteRule(
    std::initializer_list<std::pair<unsigned char, unsigned char>> ranges) {
  for (const auto& range : ranges) AddRange(range.first, range.second);
}

void LeadByteRule::AddRange(unsigned char first, unsigned char last) {
  // The counter is wider than a byte, so a range ending at 0xFF still ends.
  for (unsigned byte = first; byte <= last; ++byte) lead_.set(byte);
}

bool LeadByteRule::EndsInLoneLeadByte(std::string_view text) const {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = CharLength(text, at);
    if (at + length == text.size()) {
      return length == 1 && IsLeadByte(static_cast<unsigned char>(text[at]));
    }
    at += length;
  }
  return false;
}

}  // namespace platform
