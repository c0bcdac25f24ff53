/*
 * Converts between UTF-8 bytes and code points. DecodeAt sorts the lead byte into a sequence
 * length, narrows the permitted second byte where needed, then folds in six bits per following
 * byte. IsValid walks a text by adding each length, and since that is at least 1 the walk always
 * advances. Append goes the other way, choosing the form by the size of the point.
 */
#include "platform/text/Utf8Text.h"

namespace platform::utf8 {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

Char DecodeAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t need = 0;
  std::uint32_t point = 0;
  // The range of the second byte that keeps the form shortest and the point
  // at most U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 could only start overlong forms, so they fall to the last branch with the
  // continuation bytes and F5 to FF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
    point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    point = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    point = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {lead, 1, false};
  }
  for (std::size_t i = 1; i <= need; ++i) {
    const bool inside = at + i < text.size();
    const auto byte = inside ? static_cast<unsigned char>(text[at + i]) : 0;
    const bool fits = i == 1 ? byte >= low && byte <= high : IsContinuation(byte);
    // The i bytes before this one fitted. E2 82 at the end of the text gives length 2, while E2 41
    // gives 1, so the 41 is decoded next on its own.
    if (!inside || !fits) return {lead, i, false};
    // E2 82 AC starts from 2, becomes 0x82, then 0x20AC.
    point = point << 6 | (byte & 0x3F);
  }
  return {point, need + 1, true};
}

bool IsValid(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Char c = DecodeAt(text, at);
    if (!c.wellFormed || IsSurrogate(c.point)) return false;
    at += c.length;
  }
  return true;
}

void Append(std::string& out, std::uint32_t point) {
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

}  // namespace platform::utf8
