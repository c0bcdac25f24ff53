// UTF-16 file text survives being edited as UTF-8, even where it is not valid.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/Utf16Text.h"

namespace {

using platform::utf16::ByteOrder;
using platform::utf16::Decode;
using platform::utf16::Encode;

// A lone surrogate is the hard case: the little-endian bytes 3D D8 are unit D83D, and with no
// partner it becomes the three bytes ED A0 BD, which strict UTF-8 forbids but Encode can turn
// back.
TEST(Utf16Text, DecodesAndEncodesBackExactly) {
  struct Case {
    const char* name;
    std::string littleEndian;
    std::string utf8;
  };
  // Lengths are given because the texts hold zero bytes; built from the bare literal, a string
  // would end at the first one.
  const Case cases[] = {
      {"ASCII and kanji", std::string("a\0\xE5\x65", 4), "a\xE6\x97\xA5"},
      {"surrogate pair", std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},
      {"lone high surrogate", std::string("\x3D\xD8" "a\0", 4), "\xED\xA0\xBD" "a"},
      {"lone low surrogate", std::string("\x00\xDE", 2), "\xED\xB8\x80"},
      {"high surrogate last", std::string("a\0\x3D\xD8", 4), "a\xED\xA0\xBD"},
      {"NUL unit", std::string("\0\0", 2), std::string("\0", 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.littleEndian, ByteOrder::LittleEndian), c.utf8);
    EXPECT_EQ(Encode(c.utf8, ByteOrder::LittleEndian), c.littleEndian);
    std::string bigEndian = c.littleEndian;
    // Swapping the two bytes of each unit gives the same text in big-endian order, so one table
    // covers both orders.
    for (std::size_t i = 0; i + 1 < bigEndian.size(); i += 2) std::swap(bigEndian[i], bigEndian[i + 1]);
    EXPECT_EQ(Decode(bigEndian, ByteOrder::BigEndian), c.utf8);
    EXPECT_EQ(Encode(c.utf8, ByteOrder::BigEndian), bigEndian);
  }
}

TEST(Utf16Text, OddLastByteIsLeftToTheCaller) {
  // Three bytes make one whole unit and half of another; the half yields no output.
  EXPECT_EQ(Decode(std::string("a\0b", 3), ByteOrder::LittleEndian), "a");
}

TEST(Utf16Text, BytesThatStartNoSequenceBecomeUnitsOfTheirValue) {
  // FF becomes unit 00FF, stored as FF 00.
  EXPECT_EQ(Encode("\xFF" "a", ByteOrder::LittleEndian), std::string("\xFF\0a\0", 4));
  // C0 80 is an overlong zero, yet it gives two units, 00C0 and 0080, not a single NUL.
  EXPECT_EQ(Encode("\xC0\x80", ByteOrder::LittleEndian), std::string("\xC0\0\x80\0", 4));
}

}  // namespace
