// UTF-8, the text kept in memory: the one decoder of its characters, and the
// one encoder of a code point. Surrogate code points in their three-byte form
// decode as characters too, since UTF-16 file text keeps an unpaired surrogate
// that way (Utf16Text.h); IsValid tells real Unicode text from that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::utf8 {

struct Char {
  std::uint32_t point;  // the code point; the byte's value when not well formed
  std::size_t length;   // bytes taken: the sequence, or the longest start of one
  bool wellFormed;
};

// The character starting at text[at] (at < text.size()). A byte that starts no
// well-formed sequence (a continuation byte, an overlong form, a sequence cut
// short, a point above U+10FFFF) is not well formed, and length is that of
// the longest start of a sequence before it went wrong (at least 1), as a
// converter replaces it by one U+FFFD.
Char DecodeAt(std::string_view text, std::size_t at);

inline bool IsSurrogate(std::uint32_t point) { return point >= 0xD800 && point <= 0xDFFF; }

// Every character well formed and none a surrogate.
bool IsValid(std::string_view text);

void Append(std::string& out, std::uint32_t point);

}  // namespace platform::utf8
