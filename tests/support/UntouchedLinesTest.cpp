// The check of the lines a save left alone, on results made by hand: what the
// engine does passes, and each way of spoiling a file is named.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/UntouchedLines.h"

namespace {

using test_support::FirstLineNotKept;
using test_support::WrittenKey;

// Every row is checked against this one table. A write need not show up in a result, so rows are
// free to use only some of them. The blanks around rc5 and 0 test the trimming: the lines accepted
// are "[rc5]" and "fetch-workunit-threshold=0". The UTF-8 rows need an ANSI code page in which the
// misc bytes convert to the name shown.
const std::vector<WrittenKey> kWrites = {
    {"parameters", "id", "new@example.jp"},
    {" rc5 ", "fetch-workunit-threshold", "  0  "},
    {"buffers", "frequent-threshold-checks", "4"},
    // "ソフト": its trail bytes include "\" and "t".
    {"misc", "\x83\x5C\x83\x74\x83\x67", "\x95\x5C"},
};

// Mixed on purpose: a key indented, in capitals and with blanks around its "=", one line ending in
// a bare LF among CRLF lines, and a last line with no end. A result has to keep each of these line
// ends, except that the last line gains one when lines follow it.
const std::string kOriginal =
    "; client\r\n"
    "[parameters]\r\n"
    "  ID = old@example.jp ; mine\r\n"
    "quiet=0\r\n"
    "\r\n"
    "[misc]\r\n"
    "\x83\x5C\x83\x74\x83\x67=\x95\x5C\n"
    "[rc5]\r\n"
    "fetch-workunit-threshold=24";

struct Row {
  const char* name;
  std::string original;
  std::string result;
  const char* fault;  // the start of the fault named; nullptr: every line kept
};

TEST(UntouchedLines, WhatTheEngineDoesPassesAndEachSpoiltLineIsNamed) {
  const Row rows[] = {
      {"nothing written", kOriginal, kOriginal, nullptr},
      {"replaced in place in the file's spelling, added to a section and as a new section",
       kOriginal,
       "; client\r\n[parameters]\r\nID=new@example.jp\r\nquiet=0\r\n\r\n[misc]\r\n"
       "\x83\x5C\x83\x74\x83\x67=\x95\x5C\n[rc5]\r\nfetch-workunit-threshold=0\r\n"
       "[buffers]\r\nfrequent-threshold-checks=4\r\n",
       nullptr},
      {"the unended last line replaced as the last line", kOriginal,
       kOriginal.substr(0, kOriginal.size() - 2) + "0", nullptr},
      {"an added key after the unended last line", "[rc5]\r\ncore=-1",
       "[rc5]\r\ncore=-1\r\nfetch-workunit-threshold=0\r\n", nullptr},
      {"a line lost", "[parameters]\r\nid=a\r\nquiet=0\r\n", "[parameters]\r\nid=a\r\n", "line lost"},
      {"a line of a written key dropped instead of replaced", "[parameters]\r\nid=a\r\n",
       "[parameters]\r\n", "line lost"},
      {"two untouched lines swapped", "[misc]\r\na=1\r\nb=2\r\n", "[misc]\r\nb=2\r\na=1\r\n",
       "line not ours"},
      {"a line no write makes", "[misc]\r\na=1\r\n", "[misc]\r\na=1\r\nb=2\r\n", "line not ours"},
      {"a written key with a value never written", "[parameters]\r\nid=a\r\n",
       "[parameters]\r\nid=b@example.jp\r\n", "line not ours"},
      {"a written key with blanks around its =", "[misc]\r\n",
       "[misc]\r\n\x83\x5C\x83\x74\x83\x67 = \x95\x5C\r\n", "line not ours"},
      {"a replaced line with another line end", "[parameters]\r\nid=a\r\nquiet=0\r\n",
       "[parameters]\r\nid=new@example.jp\nquiet=0\r\n", "line not ours"},
      {"an untouched line with another line end", "[misc]\r\na=1\r\n", "[misc]\r\na=1\n", "line not ours"},
      {"a line end given to the unended last line alone", "[misc]\r\na=1", "[misc]\r\na=1\r\n",
       "line not ours"},
      {"an added line without a line end", "[misc]\r\na=1\r\n", "[misc]\r\na=1\r\n[buffers]\r\nfrequent-threshold-checks=4",
       "line not ours"},
      {"a key replaced by another written key", "[parameters]\r\nid=a\r\n",
       "[parameters]\r\nfrequent-threshold-checks=4\r\n", "line lost"},
      {"a value in UTF-8 in a file with the byte-order mark", "\xEF\xBB\xBF[misc]\r\n",
       "\xEF\xBB\xBF[misc]\r\n\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88=\xE8\xA1\xA8\r\n", nullptr},
      {"a value in UTF-8 in a file without it", "[misc]\r\n",
       "[misc]\r\n\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88=\xE8\xA1\xA8\r\n", "line not ours"},
      {"a value in Shift_JIS in a file with the byte-order mark", "\xEF\xBB\xBF[misc]\r\n",
       "\xEF\xBB\xBF[misc]\r\n\x83\x5C\x83\x74\x83\x67=\x95\x5C\r\n", "line not ours"},
      {"a trail byte taken for a letter", "[misc]\r\n",
       "[misc]\r\n\x83\x5C\x83T\x83g=\x95\x5C\r\n", "line not ours"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<std::string> fault = FirstLineNotKept(row.original, row.result, kWrites);
    if (row.fault == nullptr) {
      EXPECT_FALSE(fault.has_value()) << fault.value_or("");
    } else {
      // Stops the whole test when no fault came back, since the next line dereferences the
      // optional; rows after it do not run.
      ASSERT_TRUE(fault.has_value());
      // Searching backwards from position 0 can match only at the start, so 0 means the message
      // begins with the expected words, whatever line text follows.
      EXPECT_EQ(fault->rfind(row.fault, 0), 0u) << *fault;
    }
  }
}

}  // namespace
