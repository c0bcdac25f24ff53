// Reads as the system's private-profile functions answer them; every expected
// value is what GetPrivateProfileStringA / GetPrivateProfileIntA returned under
// Wine with code page 932 for the same file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/ini/IniDocument.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::ini::IniDocument;

// The document is made from the file's contents, just as other tests here pass INI text straight
// to the constructor.
IniDocument Fixture(const std::string& name) {
  return IniDocument(test_support::TestData("platform/read/" + name));
}

// One question to GetString and its answer, in code page 932 bytes. Where the expected text equals
// the default "d", the row states that the key must not be found.
struct TextCase {
  const char* section;
  const char* key;
  const char* defaultValue;
  const char* expected;
};

void ExpectTexts(const IniDocument& document, std::initializer_list<TextCase> cases) {
  for (const auto& c : cases) {
    // Names the row in a failure message, as all rows share the one EXPECT below.
    SCOPED_TRACE(std::string("[") + c.section + "] " + c.key);
    EXPECT_EQ(document.GetString(c.section, c.key, c.defaultValue), c.expected);
  }
}

// Blanks around a name are dropped in the question too, but those inside count: "Spaced  Key" with
// two blanks is not "Spaced Key". A header without its closing bracket opens no section under
// either spelling, while "a]b" shows that a name may contain a bracket.
TEST(IniRead, SectionAndKeyNames) {
  // The pairs under "Signs" differ by 0x20, as upper and lower case letters do: "@" is 0x40 and
  // "`" is 0x60, 0xC9 pairs with 0xE9. Folding by that bit alone would merge them. The full-width
  // letters 0x82 0x60 and 0x82 0x81 are a case pair too, and stay apart.
  ExpectTexts(Fixture("names.ini"), {
      {"Sec", "Key", "d", "v1"},
      {"sec", "key", "d", "v1"},
      {"SEC", "KEY", "d", "v1"},
      {"Sec", "Spaced Key", "d", "spaced value"},
      {"Sec", "  Spaced Key  ", "d", "spaced value"},
      {"Sec", "Spaced  Key", "d", "d"},
      {"Sec", "TabKey", "d", "TabVal"},
      {"Sec", "\tTabKey\t", "d", "TabVal"},
      {"Sec", "In ner", "d", "inner"},
      {"Sec", "Inner", "d", "d"},
      {"Blank Sec", "k", "d", "blank-sec"},
      {"  Blank Sec  ", "k", "d", "blank-sec"},
      {"Blank  Sec", "k", "d", "d"},
      {"TabSec", "k", "d", "tab-sec"},
      {"\tTabSec\t", "k", "d", "tab-sec"},
      {"Indented", "k", "d", "indented"},
      {"Trail", "k", "d", "trail"},
      {"Junk", "k", "d", "junk"},
      {"Open", "k", "d", "d"},
      {"[Open", "k", "d", "d"},
      {"a]b", "k", "d", "abracket"},
      {"a", "k", "d", "d"},
      {"", "k", "d", "d"},  // the keys under "[]" are out of reach
      {"FULL\x82\x60", "k", "d", "fullwidth-A"},
      {"FULL\x82\x81", "k", "d", "d"},
      // Every ASCII letter folds, both ways, in section and key names.
      {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "d", "upper-section"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", "d", "upper-section"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ!", "abcdefghijklmnopqrstuvwxyz", "d", "lower-section"},
      // Nothing else does: not the signs next to the letters, not bytes from 0x80.
      {"Signs", "@", "d", "at"},
      {"Signs", "`", "d", "d"},
      {"Signs", "[", "d", "bracket"},
      {"Signs", "{", "d", "d"},
      {"Signs", "_", "d", "underscore"},
      {"Signs", "\x7F", "d", "d"},
      {"Signs", "^", "d", "caret"},
      {"Signs", "~", "d", "d"},
      {"Signs", "\xC9X", "d", "katakana-no"},
      {"Signs", "\xE9x", "d", "d"},
      {"Signs", "\xA9x", "d", "d"},
  });
}

// The full-width blank, bytes 0x81 0x40, is kept at both ends of a value; trimming it would change
// what the user stored.
TEST(IniRead, OnlyAsciiBlanksAreTrimmed) {
  ExpectTexts(Fixture("blanks.ini"), {
      {"a", "fw", "d", "\x81\x40" "abc\x81\x40"},
      {"a", "key", "d", "d"},
      {"a", "vt", "d", "v"},
  });
}

// One matching pair of quotes is removed, so "dqtwice" still has a pair left and a single quote
// sign stays. Semicolon and hash start no comment, neither in a value nor in front of a key. An
// empty value is an answer and does not bring the default. The default itself loses trailing
// blanks and a pair of quotes, but keeps leading blanks. An empty section name reaches the keys
// before the first header.
TEST(IniRead, ValuesQuotesAndDefaults) {
  ExpectTexts(Fixture("values.ini"), {
      {"", "orphan", "d", "before-any-section"},
      {"v", "orphan", "d", "d"},
      {"v", "dq", "d", "double quoted"},
      {"v", "sq", "d", "single quoted"},
      {"v", "dqopen", "d", "\"open double"},
      {"v", "dqclose", "d", "close double\""},
      {"v", "sqopen", "d", "'open single"},
      {"v", "mixed", "d", "\"mixed'"},
      {"v", "dqinner", "d", "a \"b\" c"},
      {"v", "dqspaced", "d", "spaced quotes"},
      {"v", "dqonly", "d", "\""},
      {"v", "dqpair", "d", ""},
      {"v", "dqtwice", "d", "\"x\""},
      {"v", "inline", "d", "val ;comment"},
      {"v", "inlinehash", "d", "val #comment"},
      {"v", "eqinside", "d", "a=b=c"},
      {"v", "noequals line", "d", "d"},
      {"v", ";semi", "d", "comment"},
      {"v", "#hash", "d", "comment"},
      {"v", "empty", "d", ""},
      {"v", "blankvalue", "d", ""},
      {"v", "dup", "d", "first"},
      {"v", "spaceeq", "d", "x"},
      {"v", "", "d", "noname"},
      {"v", "tabval", "d", "a\tb"},
      {"v", "later", "d", "d"},  // only in the second [V]
      {"v", "absent", "d", "d"},
      {"nosection", "k", "d", "d"},
      {"v", "absent", "  default with blanks  ", "  default with blanks"},
      {"v", "absent", "\"quoted default\"", "quoted default"},
  });
}

// Blanks inside the quotes survive, since trimming comes before unquoting and is not repeated
// after it.
TEST(IniRead, DuplicateSectionsAndBareKeys) {
  ExpectTexts(Fixture("duplicates.ini"), {
      {"s", "q", "d", " padded "},
      {"s", "q2", "d", " x "},
      {"s", "flag", "d", "d"},
      {"s", "k2", "d", "d"},
      {"s", "k3", "d", "d"},
  });
  // The number reader must agree with the text reader that "flag" has no value: the default 7
  // comes back, not 0.
  EXPECT_EQ(Fixture("duplicates.ini").GetInt("s", "flag", 7), 7);
}

TEST(IniRead, LineEnds) {
  struct Case {
    const char* file;
    const char* key;
    const char* expected;
  };
  // LF, CR LF and a lone CR each end a line, even when mixed in one file. In the mixed case the CR
  // ends "k=1", and the "x" after it has no equals sign, so asking for it gives the default.
  const Case cases[] = {
      {"[a]\nk=1\nj=2\n[b]\nx=1\n", "j", "2"},
      {"[a]\r\nk=1\nj=2\r\n", "j", "2"},
      {"[a]\rk=1\rj=2\r", "k", "1"},
      {"[a]\rk=1\rj=2\r", "j", "2"},
      {"[a]\r\nk=1\rx\r\nj=2\r\n", "k", "1"},
      {"[a]\r\nk=1\rx\r\nj=2\r\n", "x", "d"},
      {"[a]\r\nk=1", "k", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(IniDocument(c.file).GetString("a", c.key, "d"), c.expected);
  }
  // The length is passed because construction from a plain literal would stop at the NUL. The NUL
  // ends the value, so "zz" is dropped, yet the next line is still read.
  const std::string withNul("[a]\r\nk=1\0zz\r\nj=2\r\n", 18);
  EXPECT_EQ(IniDocument(withNul).GetString("a", "k", "d"), "1");
  EXPECT_EQ(IniDocument(withNul).GetString("a", "j", "d"), "2");
  // With a NUL in front, "[b]" is no header, so the key after it still belongs to [a].
  const std::string headerAfterNul("[a]\r\n\0[b]\r\nk=1\r\n", 16);
  EXPECT_EQ(IniDocument(headerAfterNul).GetString("a", "k", "d"), "1");
}

// Text has no length limit here, unlike the text of an integer, which is cut before it is read.
TEST(IniRead, LongValuesComeBackWhole) {
  const std::string value(5000, 'v');
  EXPECT_EQ(IniDocument("[a]\r\nk=" + value + "\r\n").GetString("a", "k", "d"), value);
}

// A document made without contents stands for a missing file; a negative default passes through
// unchanged.
TEST(IniRead, MissingFileGivesDefaults) {
  const IniDocument empty;
  EXPECT_EQ(empty.GetString("s", "k", "d"), "d");
  EXPECT_EQ(empty.GetInt("s", "k", -5), -5);
}

TEST(IniRead, Integers) {
  const IniDocument document = Fixture("integers.ini");
  struct Case {
    const char* key;
    std::int32_t expected;
  };
  // No value that parses gives 7, so a 7 here means the default was used: for an absent key and
  // for an empty or blank value. Text without a leading number gives 0 instead, and digits
  // followed by other characters give the number so far.
  const Case cases[] = {
      {"plain", 42}, {"lead", 42}, {"tab", 42}, {"plus", 42}, {"minus", -42},
      {"minus_sp", 0}, {"hex", 26}, {"HEXU", 0}, {"hexonly", 0}, {"octal", 10},
      {"trail", 12}, {"space", 12}, {"overflow", 1215752191}, {"maxint", 2147483647},
      {"maxint1", INT32_MIN}, {"uintmax", -1}, {"uint1", 0}, {"negover", -1215752191},
      {"negmax", INT32_MIN}, {"neg1", 2147483647}, {"empty", 7}, {"blank", 7}, {"dq", 42},
      {"sq", 42}, {"dqsp", 42}, {"letters", 0}, {"dot", 3}, {"plusminus", 0},
      {"neghex", -16}, {"zero", 0}, {"leadzero", 42}, {"fullwidth", 0}, {"trailblank", 42},
      {"absent", 7}, {"hexlower", 255}, {"hexmax", -1}, {"hexbig", -1}, {"hexlead", 16},
      {"hexbad", 1}, {"negzero", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(document.GetInt("i", c.key, 7), c.expected);
  }
  EXPECT_EQ(document.GetInt("i", "absent", -5), -5);
  EXPECT_EQ(document.GetInt("nosection", "k", 7), 7);
}

// Prefixes, wrapping in every base and the 30-unit buffer the system reads an
// integer's text into.
TEST(IniRead, IntegerPrefixesAndBufferCut) {
  struct Case {
    const char* value;
    std::int32_t expected;
  };
  // Results keep the low 32 bits: 0xfffffffff0 leaves 0xfffffff0, which is -16 when signed. The
  // buffer holds 29 characters and an end mark, so "0b" leaves room for 27 ones, giving 2^27 - 1 =
  // 134217727. The cut comes before the quotes are removed: in the last two rows the opening quote
  // takes one place, 28 digits remain in both, and the results are equal.
  const Case cases[] = {
      {"0b101", 5},
      {"0o17", 15},
      {"0b2", 0},
      {"0o8", 0},
      {"0d5", 0},
      {"0x100000000", 0},
      {"0xfffffffff0", -16},
      {"-0x1ffffffff", 1},
      {"-4294967295", 1},
      {"-4294967296", 0},
      {"\" +5\"", 5},
      {"--5", 0},
      {"0x-5", 0},
      {"0b111111111111111111111111111111111", 134217727},
      {"0o777777777777", -1},
      {"000000000000000000000000000000042", 0},
      {"0000000000000000000000000042", 42},
      {"0x0000000000000000000000000000ff", 0},
      {"\"1234567890123456789012345678\"", -1103563954},
      {"\"12345678901234567890123456789\"", -1103563954},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(IniDocument(std::string("[i]\r\nk=") + c.value + "\r\n").GetInt("i", "k", 7),
              c.expected);
  }
}

// Names must be scanned by character, not by byte. In the header made of 0x83 and two brackets,
// the first bracket byte is the second half of a character, so only the last one closes the
// header.
TEST(IniRead, ShiftJisNamesAndValuesRoundTrip) {
  // Trail bytes 0x5C ("\") and 0x5D ("]") and ASCII letters inside names.
  const std::string file =
      "[\x95\\\x8E\xA6]\r\n"            // 表示
      "\x83\\\x83t\x83g=\x8F\\\x95\xAA]\r\n"  // ソフト=十分]
      "[\x83]]\r\n"                     // a header whose name is one character ending in 0x5D
      "k=bracket\r\n"
      "[\x83`]\r\n"                     // チ: trail byte "`"
      "k=tick\r\n"
      "[\x82\x61]\r\n"                  // Ｂ: trail 0x61 is "a", never folded
      "k=fullwidth\r\n";
  const IniDocument document(file);
  EXPECT_EQ(document.GetString("\x95\\\x8E\xA6", "\x83\\\x83t\x83g", "d"), "\x8F\\\x95\xAA]");
  // Differs from the stored key only in a trail byte, 0x54 for 0x74. Folding byte by byte would
  // take them for "T" and "t" and find the wrong key.
  EXPECT_EQ(document.GetString("\x95\\\x8E\xA6", "\x83\\\x83T\x83g", "d"), "d");
  EXPECT_EQ(document.GetString("\x83]", "k", "d"), "bracket");
  EXPECT_EQ(document.GetString("\x83`", "k", "d"), "tick");
  EXPECT_EQ(document.GetString("\x82\x61", "k", "d"), "fullwidth");
  // The same check for a section: 0x41 and 0x61 are "A" and "a" only when they stand alone.
  EXPECT_EQ(document.GetString("\x82\x41", "k", "d"), "d");
}

TEST(IniRead, InvalidShiftJisReadsAsTheSystemConvertsIt) {
  // Bytes that form no character come back as 0x81 0x45, the middle dot. The single bytes 0x80,
  // 0xA0 and 0xFD to 0xFF and the user-defined pair 0xF0 0x40 come back unchanged.
  ExpectTexts(Fixture("sjis-invalid.ini"), {
      {"x", "b80", "d", "\x80"},
      {"x", "bA0", "d", "\xA0"},
      {"x", "bFD", "d", "\xFD\xFE\xFF"},
      {"x", "lone", "d", "\x81\x45z"},
      {"x", "last", "d", "\x81\x45"},
      {"x", "eudc", "d", "\xF0\x40"},
      {"x", "ibm", "d", "\xFA\x40"},
      {"x", "nec", "d", "\x87\x40"},
      {"x", "badtrail", "d", "\x81\x45"},
  });
  // A lead byte takes the closing quote as its trail byte: nothing to unquote.
  EXPECT_EQ(IniDocument("[a]\r\nq=\"x\x82\"\r\n").GetString("a", "q", "d"), "\"x\x81\x45");
  // Here 0x82 has its own trail byte, so the last quote is a real one and the pair is removed.
  EXPECT_EQ(IniDocument("[a]\r\nq=\"x\x82\x60\"\r\n").GetString("a", "q", "d"), "x\x82\x60");
  // A well-formed pair the code page does not assign.
  EXPECT_EQ(IniDocument("[a]\r\nk=\x85\x40x\r\nj=\xEB\x40\r\n").GetString("a", "k", "d"),
            "\x81\x45x");
  // The pair is replaced as one character and the line end after it is left alone.
  EXPECT_EQ(IniDocument("[a]\r\nk=\x85\x40x\r\nj=\xEB\x40\r\n").GetString("a", "j", "d"),
            "\x81\x45");
}

TEST(IniRead, UnicodeFilesReadAsAnsi) {
  // Whatever the file's encoding, GetString takes names and gives values in code page 932 bytes,
  // so one table serves all three files.
  for (const char* name : {"utf8-bom.ini", "utf16le.ini", "utf16be.ini"}) {
    SCOPED_TRACE(name);
    ExpectTexts(Fixture(name), {
        {"a", "k", "d", "1"},
        {"A", "K", "d", "1"},
        {"a", "j", "d", "\x93\xFA\x96{"},
    });
  }
  // Without a mark, UTF-8 is taken as code page 932 bytes.
  EXPECT_EQ(IniDocument("[a]\r\nj=\xE6\x97\xA5\xE6\x9C\xAC\r\n").GetString("a", "j", "d"),
            "\xE6\x97\xA5\xE6\x9C\xAC");
}

// The same rules in the file's own text: ASCII letter case ignored (é and É
// are no ASCII letters), blanks trimmed, quotes removed, the first match.
TEST(IniRead, UnicodeFilesReadAsTheirOwnText) {
  // Unlike TextCase, these strings are UTF-8, for the names asked as well as for the answers.
  struct Case {
    const char* section;
    const char* key;
    const char* defaultValue;
    const char* expected;
  };
  // "CAFé" finds [Café] because only ASCII letters fold, while "CAFÉ" is a section of its own;
  // "late" is found there and not in the first. The default is treated as in GetString: trailing
  // blanks go first, then the quotes.
  const Case cases[] = {
      {"Café", "Clé", "d", "premier"},
      {"CAFé", "cLé", "d", "premier"},
      {"café", "Clé", "d", "premier"},
      {"Café", "CLÉ", "d", "d"},
      {"CAFÉ", "late", "d", "in the second section"},
      {"Café", "late", "d", "d"},
      {"café", "lower", "d", "d"},  // [café] is reached as [Café], the first of that name
      {"Café", "spaced key", "d", "quoted café"},
      {"  한국 ", "키", "d", "값"},
      {"한국", "Émoji", "d", "😀"},
      {"한국", "émoji", "d", "d"},
      {"한국", "absent", "\"défaut\"  ", "défaut"},
  };
  // The answers may not depend on how the file stores its text, so each encoding runs through the
  // same rows.
  for (const char* encoding : {"utf8", "utf16le", "utf16be"}) {
    const IniDocument document = Fixture(std::string("unicode-names-") + encoding + ".ini");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(encoding) + " [" + c.section + "] " + c.key);
      // GetFileText does not pass through code page 932, which has no Hangul, no é and no emoji;
      // GetString could not return these values.
      EXPECT_EQ(document.GetFileText(c.section, c.key, c.defaultValue), c.expected);
    }
  }
}

}  // namespace
