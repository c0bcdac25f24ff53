#include "platform/text/Utf16Text.h"

#include <cstdint>

namespace platform::utf16 {

namespace {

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

void PutUtf8(std::string& out, std::uint32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | point >> 6);
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | point >> 12);
    out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | point >> 18);
    out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

bool IsContinuation(std::string_view text, std::size_t at) {
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// The code point of the sequence at text[at] and its length; a byte that
// starts no well-formed sequence is taken alone.
std::uint32_t NextPoint(std::string_view text, std::size_t at, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t need = 0;
  std::uint32_t point = lead;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
    point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    point = lead & 0x07;
  }
  for (std::size_t i = 1; i <= need; ++i) {
    if (!IsContinuation(text, at + i)) {
      length = 1;
      return lead;
    }
    point = point << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  }
  const bool overlong = (need == 2 && point < 0x800) || (need == 3 && (point < 0x10000 || point > 0x10FFFF));
  if (overlong) {
    length = 1;
    return lead;
  }
  length = need + 1;
  return point;
}

}  // namespace

std::string Decode(std::string_view bytes, ByteOrder order) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    std::uint32_t unit = UnitAt(bytes, i * 2, order);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
      const std::uint32_t next = UnitAt(bytes, (i + 1) * 2, order);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        PutUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    PutUtf8(out, unit);
  }
  return out;
}

std::string Encode(std::string_view utf8, ByteOrder order) {
  std::string out;
  out.reserve(utf8.size() * 2);
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t length = 1;
    const std::uint32_t point = NextPoint(utf8, at, length);
    if (point >= 0x10000) {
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
