// The system's ANSI code page, in which the client file is stored: the one the
// system is set to on Windows, code page 932 (Shift_JIS) elsewhere. Conversion
// between it and the UTF-8 text kept in memory, and where its characters begin.
#pragma once

#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Which bytes of a code page start a double-byte character. A lead byte and
// the byte after it are one character whatever that byte is, as the system's
// conversions take them (the pair may then be invalid); a lead byte that ends
// the text is a character of its own. A trail byte may look like "[", "\",
// "]" or an ASCII letter, so scans for those must step over whole characters.
class LeadByteRule {
 public:
  // No lead bytes: a single-byte code page, or UTF-8, whose bytes above 0x7F
  // never look like ASCII.
  LeadByteRule() = default;
  LeadByteRule(std::initializer_list<std::pair<unsigned char, unsigned char>> ranges);

  void AddRange(unsigned char first, unsigned char last);

  bool IsLeadByte(unsigned char byte) const { return lead_[byte]; }
  bool HasLeadBytes() const { return lead_.any(); }

  // The length of the character starting at text[at]: 2 for a lead byte with
  // a byte after it, otherwise 1.
  std::size_t CharLength(std::string_view text, std::size_t at) const {
    return lead_[static_cast<unsigned char>(text[at])] && at + 1 < text.size() ? 2 : 1;
  }

  // True when the text ends in a lead byte that has no byte after it.
  bool EndsInLoneLeadByte(std::string_view text) const;

  bool operator==(const LeadByteRule& other) const { return lead_ == other.lead_; }
  bool operator!=(const LeadByteRule& other) const { return !(*this == other); }

 private:
  std::bitset<256> lead_;
};

// The number of the system's ANSI code page (GetACP on Windows) and its lead bytes.
unsigned AnsiCodePageNumber();
const LeadByteRule& AnsiLeadBytes();

// The ANSI bytes of a UTF-8 text, or nothing when the text is not valid UTF-8 or
// holds a character the code page cannot represent. Never substitutes "?" or a
// look-alike: a text that cannot be stored exactly must be refused by the caller.
std::optional<std::string> Utf8ToAnsi(std::string_view utf8);

// The UTF-8 text of ANSI bytes. A byte sequence that is not valid in the code page
// reads as the code page's default character (U+30FB KATAKANA MIDDLE DOT for
// code page 932), as the system's profile functions read it.
std::string AnsiToUtf8(std::string_view ansi);

// ANSI text as the system's profile functions hand it on: through UTF-16 and
// back, so that a bad pair, a lone lead byte or a pair the code page does not
// assign becomes the code page's default character (0x81 0x45 in code page 932).
std::string AnsiAsSystemConverts(std::string_view ansi);

}  // namespace platform
