/*
 * Converts UTF-16 bytes of either order to UTF-8 and back, one code unit at a time, joining
 * surrogate pairs in one direction and splitting them in the other.
 */
#include "platform/text/Utf16Text.h"

#include <cstdint>

#include "platform/text/Utf8Text.h"

namespace platform::utf16 {

namespace {

// The caller keeps at + 1 inside bytes; nothing is checked here.
std::uint32_t UnitAt(std::string_view bytes, std::size_t at, ByteOrder order) {
  const auto first = static_cast<unsigned char>(bytes[at]);
  const auto second = static_cast<unsigned char>(bytes[at + 1]);
  return order == ByteOrder::LittleEndian ? (second << 8 | first) : (first << 8 | second);
}

void PutUnit(std::string& out, std::uint32_t unit, ByteOrder order) {
  const char high = static_cast<char>(unit >> 8);
  const char low = static_cast<char>(unit & 0xFF);
  if (order == ByteOrder::LittleEndian) {
    out += low;
    out += high;
  } else {
    out += high;
    out += low;
  }
}

}  // namespace

std::string Decode(std::string_view bytes, ByteOrder order) {
  std::string out;
  // Enough for the worst case: a two-byte unit gives at most three UTF-8 bytes, a four-byte pair
  // four.
  out.reserve(bytes.size() * 3 / 2);
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    std::uint32_t unit = UnitAt(bytes, i * 2, order);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
      const std::uint32_t next = UnitAt(bytes, (i + 1) * 2, order);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        utf8::Append(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        // Steps over the low half, which would otherwise be appended again by itself.
        ++i;
        continue;
      }
    }
    utf8::Append(out, unit);
  }
  return out;
}

std::string Encode(std::string_view text, ByteOrder order) {
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t at = 0; at < text.size();) {
    const utf8::Char c = utf8::DecodeAt(text, at);
    // A byte that starts no sequence goes alone (its point is its value), so
    // that no byte is lost.
    const std::uint32_t point = c.point;
    const std::size_t length = c.wellFormed ? c.length : 1;
    if (point >= 0x10000) {
      // The reverse split: 0x1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D and lower ten
      // bits 0x200 give 0xDE00.
      PutUnit(out, 0xD800 + ((point - 0x10000) >> 10), order);
      PutUnit(out, 0xDC00 + ((point - 0x10000) & 0x3FF), order);
    } else {
      PutUnit(out, point, order);
    }
    at += length;
  }
  return out;
}

}  // namespace platform::utf16
