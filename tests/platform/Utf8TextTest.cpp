// The one UTF-8 decoder: characters, and what it takes of bytes that are none.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/Utf8Text.h"

namespace {

using platform::utf8::DecodeAt;
using platform::utf8::IsValid;

// For malformed input the expected point is the first byte's own value, and the length is how many
// bytes could still have begun a character. F0 9F before "x" takes 2, since 9F may follow F0; E0
// 80 AF takes 1, since 80 may not follow E0.
TEST(Utf8Text, DecodesOneCharacter) {
  struct Case {
    const char* name;
    std::string text;
    std::uint32_t point;
    std::size_t length;
    bool wellFormed;
  };
  const Case cases[] = {
      {"ASCII", "a", 'a', 1, true},
      {"e acute", "\xC3\xA9", 0xE9, 2, true},
      {"Korean", "\xED\x95\x9C", 0xD55C, 3, true},
      {"emoji beyond U+FFFF", "\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
      {"surrogate kept by UTF-16 text", "\xED\xA0\xBD", 0xD83D, 3, true},
      {"continuation byte alone", "\x80", 0x80, 1, false},
      {"overlong two bytes", "\xC0\xAF", 0xC0, 1, false},
      {"overlong three bytes", "\xE0\x80\xAF", 0xE0, 1, false},
      {"overlong four bytes", "\xF0\x80\x80\xAF", 0xF0, 1, false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0xF4, 1, false},
      {"cut short after two of four", "\xF0\x9F" "x", 0xF0, 2, false},
      {"cut short by the end", "\xF0\x9F\x98", 0xF0, 3, false},
      {"no lead byte F5", "\xF5\x80", 0xF5, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::utf8::Char got = DecodeAt(c.text, 0);
    EXPECT_EQ(got.point, c.point);
    EXPECT_EQ(got.length, c.length);
    EXPECT_EQ(got.wellFormed, c.wellFormed);
    std::string again;
    platform::utf8::Append(again, got.point);
    // Only well-formed input can be rebuilt from its point: a stray 80 gives point 0x80, whose
    // UTF-8 form is C2 80.
    if (c.wellFormed) {
      EXPECT_EQ(again, c.text);
    }
  }
}

// IsValid is stricter than DecodeAt: ED A0 BD decodes as well formed there, but makes the text
// invalid here.
TEST(Utf8Text, ValidTextHasNoSurrogate) {
  EXPECT_TRUE(IsValid("caf\xC3\xA9 \xED\x95\x9C\xEA\xB5\xAD \xF0\x9F\x98\x80"));
  EXPECT_TRUE(IsValid(""));
  EXPECT_FALSE(IsValid("a\xED\xA0\xBD"));
  // E9 opens a three-byte sequence, so at the end of the text it is cut short.
  EXPECT_FALSE(IsValid("caf\xE9"));
  EXPECT_FALSE(IsValid("\xF0\x9F\x98"));
}

}  // namespace
