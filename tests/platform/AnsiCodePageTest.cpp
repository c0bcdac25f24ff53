// Conversion to and from code page 932 never substitutes a character.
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

}  // namespace
