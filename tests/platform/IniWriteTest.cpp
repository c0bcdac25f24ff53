// Writes place their lines as WritePrivateProfileStringA does and leave every
// other byte of the file as it was. Each fixture pair is the file before and
// the exact bytes expected after the row's writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ini/IniDocument.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::ini::IniDocument;
using platform::ini::WriteStatus;

// One WriteString call. The fields are C strings and end at their first NUL, so a text with a NUL
// inside cannot be a row; the refusal test passes those as std::string.
struct Write {
  const char* section;
  const char* key;
  const char* value;
};

// The fixture name is the stem of a .before.ini and an .after.ini file. The writes run in order on
// one document, so a later one sees what the earlier ones left.
struct PlacementCase {
  const char* fixture;
  std::vector<Write> writes;
};

std::string Data(const std::string& name) {
  return test_support::TestData("platform/write/" + name);
}

TEST(IniWrite, PlacementByteForByte) {
  const PlacementCase cases[] = {
      {"crlf",
       {{"parameters", "id", "new@example.jp"},
        {"misc", "project-priority", "DES,CSC,OGR,RC5"},
        {"misc", "count", "-1"},
        {"buffers", "frequent-threshold-checks", "3"},
        {"networking", "dialup-watcher", "passive"}}},
      {"lf-only", {{"a", "k", "9"}, {"a", "n", "5"}}},
      // Before the first header there is no line to follow: the file's own end.
      {"lf-only-top", {{"", "top", "1"}}},
      {"no-final-newline", {{"b", "k", "v"}}},
      {"no-final-newline-key", {{"a", "n", "2"}}},
      {"odd-spacing", {{"SEC", "MYKEY", "new"}, {"  sec ", " added ", " 1 "}}},
      {"comments", {{"a", "k2", "2"}, {"b", ";k", "x"}}},
      {"duplicates", {{"a", "dup", "new"}, {"a", "k9", "new"}}},
      {"missing-sections", {{"a", "k2", "2"}, {"c", "k", "v"}, {"C", "k2", "w"}}},
      {"sjis",
       {{"parameters", "id", "\x93\xFA\x96{\x8C\xEA\x83" "e\x83X\x83g\x81\x97\x97\xE1.jp"},
        {"display", "detached", "yes"}}},
      {"utf8-bom", {{"a", "k", "2"}, {"a", "n", "\x93\xFA\x96{"}}},
      {"utf16le", {{"a", "k", "2"}, {"a", "n", "\x93\xFA\x96{"}}},
      {"utf16be", {{"a", "k", "2"}, {"a", "n", "\x93\xFA\x96{"}}},
      {"empty", {{"s", "k", "v"}}},
      {"no-name-section", {{"", "top", "1"}}},
      {"bare-key", {{"a", "flag", "on"}}},
      {"mixed-ends", {{"a", "j", "9"}, {"a", "n", "1"}}},
      {"cr-only", {{"a", "k", "2"}, {"a", "n", "5"}, {"b", "y", "3"}, {"c", "z", "1"}}},
      // An added line takes the end of the line it follows: a lone CR before
      // the blank LF line would join it into one CR LF.
      {"cr-then-lf", {{"a", "n", "2"}, {"b", "y", "3"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    IniDocument document(Data(std::string(c.fixture) + ".before.ini"));
    for (const auto& write : c.writes) {
      SCOPED_TRACE(std::string(write.section) + "/" + write.key);
      // A row must change something with every write: one that repeats the value already in the
      // file would report Unchanged and fail here.
      EXPECT_EQ(document.WriteString(write.section, write.key, write.value), WriteStatus::Written);
    }
    EXPECT_EQ(document.Serialize(), Data(std::string(c.fixture) + ".after.ini"));
  }
}

// Names and values in the file's own text: é, Korean and an emoji (a
// surrogate pair in UTF-16) written exactly, names matched without ASCII case.
TEST(IniWrite, UnicodeTextByteForByte) {
  // The same writes run against three encodings of the text, so a change to them needs all three
  // .after.ini fixtures changed as well.
  for (const char* encoding : {"utf8", "utf16le", "utf16be"}) {
    const std::string fixture = std::string("unicode-text-") + encoding;
    SCOPED_TRACE(fixture);
    IniDocument document(Data(fixture + ".before.ini"));
    EXPECT_EQ(document.WriteFileText("café", "CLé", "2 😀"), WriteStatus::Written);
    EXPECT_EQ(document.WriteFileText("한국", "새 키", " 🎉 "), WriteStatus::Written);
    EXPECT_EQ(document.WriteFileText("Ñew", "k", "한"), WriteStatus::Written);
    // The name is trimmed and E and W match without case, while Ñ is the same letter in both. The
    // write before stored this very value, so nothing is left to change.
    EXPECT_EQ(document.WriteFileText(" ÑEW ", "K", "한"), WriteStatus::Unchanged);
    EXPECT_EQ(document.WriteFileText("Ñew", "k", "x\r\ny=z"), WriteStatus::RefusedText);
    EXPECT_EQ(document.Serialize(), Data(fixture + ".after.ini"));
    // Parsing the written bytes again shows that the values come from the file itself and not from
    // state kept in the first document.
    const IniDocument reparsed(document.Serialize());
    EXPECT_EQ(reparsed.GetFileText("CAFé", "clé", "d"), "2 😀");
    EXPECT_EQ(reparsed.GetFileText("한국", "새 키", "d"), "🎉");
    EXPECT_EQ(reparsed.GetFileText("ñew", "k", "d"), "d") << "Ñ is no ASCII letter";
  }
}

TEST(IniWrite, MissingFileBecomesOneSection) {
  // A document made without text stands for a file that does not exist. There is no line whose end
  // could be copied, and the new lines get CR LF.
  IniDocument document;
  EXPECT_EQ(document.WriteString("a", "k", "v"), WriteStatus::Written);
  EXPECT_EQ(document.Serialize(), "[a]\r\nk=v\r\n");
}

TEST(IniWrite, WrittenValuesReadBack) {
  IniDocument document(Data("crlf.before.ini"));
  // The outer spaces are trimmed before storing but the quotes go into the file. GetString takes
  // the quotes off, hence quoted below and id="quoted" in the bytes.
  document.WriteString("parameters", "id", "  \"quoted\"  ");
  document.WriteString("misc", "new-key", "1");
  document.WriteString("misc", "new-key", "2");
  document.WriteString("fresh", "k", "12");
  document.WriteString("fresh", "k", "13");
  EXPECT_EQ(document.GetString("parameters", "id", "d"), "quoted");
  EXPECT_EQ(document.GetString("MISC", "NEW-KEY", "d"), "2");
  EXPECT_EQ(document.GetInt("fresh", "k", 0), 13);
  const std::string file = document.Serialize();
  EXPECT_NE(file.find("id=\"quoted\"\r\n"), std::string::npos);
  // The old line must be gone, not just hidden behind a newer one. The search covers the whole
  // file, so the fixture itself must not contain this text or k=12.
  EXPECT_EQ(file.find("new-key=1"), std::string::npos);
  EXPECT_EQ(file.find("k=12"), std::string::npos);
  EXPECT_EQ(IniDocument(file).GetString("fresh", "k", "d"), "13");
}

TEST(IniWrite, SameValueChangesNothing) {
  struct Case {
    const char* file;
    const char* value;
  };
  // The comparison is with the trimmed text in the file, quotes included.
  const Case cases[] = {
      {"[a]\r\nk=v\r\n", "v"},
      {"[a]\n  k  =  v  \n\n", "v"},
      {"[A]\rK=v", " v "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    IniDocument document(c.file);
    EXPECT_EQ(document.WriteString("a", "k", c.value), WriteStatus::Unchanged);
    EXPECT_EQ(document.Serialize(), c.file);
  }
  // GetString would read v from this line too, but the stored text is "v" with its quotes, so
  // writing a plain v counts as a change.
  IniDocument quoted("[a]\r\nk=\"v\"\r\n");
  EXPECT_EQ(quoted.WriteString("a", "k", "v"), WriteStatus::Written);
  EXPECT_EQ(quoted.Serialize(), "[a]\r\nk=v\r\n");
  // A key without an equals sign is not the same as a key with an empty value: the write adds the
  // sign.
  IniDocument bare("[a]\r\nk\r\n");
  EXPECT_EQ(bare.WriteString("a", "k", ""), WriteStatus::Written);
  EXPECT_EQ(bare.Serialize(), "[a]\r\nk=\r\n");
}

TEST(IniWrite, LineBreaksAndNulAreRefused) {
  // The length is needed: built from the literal alone, the string would stop at the NUL and hold
  // just a.
  const std::string nul("a\0b", 3);
  const Write refused[] = {
      {"a", "k", "x\r\ny=z"}, {"a", "k", "p\nq"}, {"a", "k", "m\rn"},
      {"a\r", "k", "v"},      {"a", "k\n", "v"},
  };
  const std::string file = "[a]\r\nk=old\r\n";
  // Section and key are checked as well as the value, and before any trimming: a break at the very
  // end, as in the last two rows, is refused and not dropped.
  for (const auto& write : refused) {
    SCOPED_TRACE(std::string(write.section) + "/" + write.key + "=" + write.value);
    IniDocument document(file);
    EXPECT_EQ(document.WriteString(write.section, write.key, write.value),
              WriteStatus::RefusedText);
    EXPECT_EQ(document.Serialize(), file);
  }
  // One document serves all three refusals, so the single comparison at the end shows that none of
  // them left a trace.
  IniDocument document(file);
  EXPECT_EQ(document.WriteString("a", "k", nul), WriteStatus::RefusedText);
  EXPECT_EQ(document.WriteString(nul, "k", "v"), WriteStatus::RefusedText);
  EXPECT_EQ(document.WriteString("a", nul, "v"), WriteStatus::RefusedText);
  EXPECT_EQ(document.Serialize(), file);
}

// 0x82 opens a two-byte character, but 0x30 cannot be its second byte: the pair becomes 0x81 0x45
// and the z after it stays. A lead byte with nothing after it is dropped, which leaves last=
// empty. The single bytes 0x80 and 0xFD to 0xFF are stored unchanged.
TEST(IniWrite, InvalidShiftJisValuesAreStoredAsTheSystemStoresThem) {
  IniDocument document("[x]\r\n");
  document.WriteString("x", "b80", "\x80");
  document.WriteString("x", "lone", "\x82\x30z");
  document.WriteString("x", "last", "\x82");
  document.WriteString("x", "bFD", "\xFD\xFE\xFF");
  EXPECT_EQ(document.Serialize(),
            "[x]\r\nb80=\x80\r\nlone=\x81\x45z\r\nlast=\r\nbFD=\xFD\xFE\xFF\r\n");
}

// A name ending in a lone lead byte would swallow the "]" of its header.
TEST(IniWrite, NamesWithInvalidShiftJisAreWrittenAsTheyAreLookedUp) {
  // Unconverted, the header would end in 0x94 0x5D, a valid pair, and have no closing bracket.
  // Here the lone lead byte becomes 0x81 0x45, unlike one at the end of a value, which is dropped.
  IniDocument document("[a]\r\n");
  EXPECT_EQ(document.WriteString("n\x94", "k\x82\x30", "v"), WriteStatus::Written);
  const std::string file = document.Serialize();
  EXPECT_EQ(file, "[a]\r\n[n\x81\x45]\r\nk\x81\x45=v\r\n");
  const IniDocument reparsed(file);
  // The lookup uses the raw names, so it has to convert them just as the write did, both in the
  // written document and in the parsed one. The list type is spelled out because the two pointers
  // differ in constness.
  for (const IniDocument* reader : std::initializer_list<const IniDocument*>{&document, &reparsed}) {
    EXPECT_EQ(reader->GetString("n\x94", "k\x82\x30", "d"), "v");
  }
}

TEST(IniWrite, UnicodeFilesKeepBytesThatAreNotText) {
  // An unpaired surrogate in a line we do not write, and an odd last byte.
  const std::string le("\xFF\xFE[\0a\0]\0\r\0\n\0k\0=\0" "1\0\r\0\n\0x\0=\0\x00\xD8\r\0\n\0\x41", 33);
  IniDocument document(le);
  // Reading and serializing alone must already return all 33 bytes: the byte order mark, 15 whole
  // units and the odd 0x41. The write below is then the one possible source of a difference.
  EXPECT_EQ(document.Serialize(), le);
  document.WriteString("a", "k", "2");
  std::string expected = le;
  // The mark takes 2 bytes and the seven units before the value, from the bracket to the equals
  // sign, take 14, so the 1 is at byte 16. Its high byte is zero for 2 as well, so a single byte
  // changes.
  expected[16] = '2';
  EXPECT_EQ(document.Serialize(), expected);
}

}  // namespace
