// Conversion to and from code page 932 never substitutes a character; where
// its characters begin (natively, and under Wine from the system's own table).
#include <gtest/gtest.h>

#include <string>

#include "platform/text/AnsiCodePage.h"

namespace {

TEST(AnsiCodePage, RoundTripsJapaneseText) {
  struct Case {
    const char* utf8;
    const char* ansi;
  };
  const Case cases[] = {
      {"", ""},
      {"vrelk@example.jp", "vrelk@example.jp"},
      {"日本語テスト", "\x93\xFA\x96{\x8C\xEA\x83" "e\x83X\x83g"},
      {"ソ表十", "\x83\\\x95\\\x8F\\"},
      {"ｶﾀｶﾅ", "\xB6\xC0\xB6\xC5"},
      {"～", "\x81\x60"},   // U+FF5E, the code page's own tilde
      {"①", "\x87\x40"},
      {"\xEE\x80\x80", "\xF0\x40"},  // user-defined area
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(platform::Utf8ToAnsi(c.utf8), std::optional<std::string>(c.ansi));
    EXPECT_EQ(platform::AnsiToUtf8(c.ansi), c.utf8);
  }
}

TEST(AnsiCodePage, RefusesWhatTheCodePageCannotHold) {
  for (const char* text : {"é", "¥", "〜", "😀", "a\xFF", "\xC3", "ü", "€"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(platform::Utf8ToAnsi(text).has_value());
  }
}

TEST(AnsiCodePage, InvalidBytesReadAsMiddleDot) {
  EXPECT_EQ(platform::AnsiToUtf8("\x82\x30z"), "\xE3\x83\xBBz");
  EXPECT_EQ(platform::AnsiToUtf8("a\x82"), "a\xE3\x83\xBB");
}

// The suite runs in the Japanese locale: the system's lead bytes are those of
// code page 932, 0x81-0x9F and 0xE0-0xFC.
TEST(AnsiCodePage, LeadBytesAreThoseOfTheSystemsCodePage) {
  ASSERT_EQ(platform::AnsiCodePageNumber(), 932u);
  const platform::LeadByteRule& lead = platform::AnsiLeadBytes();
  for (unsigned byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const bool expected = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    EXPECT_EQ(lead.IsLeadByte(static_cast<unsigned char>(byte)), expected);
  }
}

TEST(AnsiCodePage, CharactersAreOneByteOrALeadByteAndTheNext) {
  const platform::LeadByteRule sjis{{0x81, 0x9F}, {0xE0, 0xFC}};
  const platform::LeadByteRule none;
  struct Case {
    const char* text;
    std::size_t at;
    std::size_t sjisLength;
  };
  const Case cases[] = {
      {"a]", 0, 1},
      {"\xE9]", 0, 2},     // e-acute in code page 1252, a lead byte in 932
      {"\x83\\", 0, 2},   // a trail byte that looks like "\"
      {"\x82\x30", 0, 2},  // an invalid pair is still one character
      {"x\x82", 1, 1},     // a lead byte at the end stands alone
      {"\xB1]", 0, 1},     // half-width katakana: one byte in 932
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sjis.CharLength(c.text, c.at), c.sjisLength);
    EXPECT_EQ(none.CharLength(c.text, c.at), 1u);
  }
  EXPECT_TRUE(sjis.EndsInLoneLeadByte("ab\x82"));
  EXPECT_FALSE(sjis.EndsInLoneLeadByte("\x82\x82"));
  EXPECT_TRUE(sjis.EndsInLoneLeadByte("\x82\x82\x82"));
  EXPECT_FALSE(sjis.EndsInLoneLeadByte("ab\xB1"));
  EXPECT_FALSE(none.EndsInLoneLeadByte("ab\x82"));
}

}  // namespace
