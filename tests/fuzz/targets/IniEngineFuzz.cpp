// The INI engine on arbitrary file bytes and arbitrary writes. Checked on every
// input: an untouched document serialises to the bytes it was made from; a text
// with CR, LF or NUL is refused and changes nothing; a write touches at most
// one line of the old bytes, adds only whole lines, and reads back the same from
// the edited document and from a fresh parse of its bytes; a value already in
// the form a read returns (trimmed, unquoted, valid Shift_JIS) reads back as
// written. A file with a byte-order mark takes the same writes again in its
// own text, where any valid UTF-8 reads back as written.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ini/IniDocument.h"
#include "platform/ini/IniText.h"
#include "platform/text/AnsiCodePage.h"
#include "platform/text/Ascii.h"
#include "platform/text/Utf8Text.h"
#include "tests/fuzz/targets/FuzzCheck.h"
#include "tests/fuzz/targets/LineDiff.h"

namespace {

using platform::ascii::HasLineBreakOrNul;
using platform::ini::IniDocument;
using platform::ini::WriteStatus;
namespace text = platform::ini::text;

constexpr std::string_view kAbsent = "\x01(absent)";

bool IsUnicodeFile(std::string_view bytes) {
  return bytes.substr(0, 3) == "\xEF\xBB\xBF" || bytes.substr(0, 2) == "\xFF\xFE" ||
         bytes.substr(0, 2) == "\xFE\xFF";
}

// Valid ANSI text that survives the system's round trip through UTF-16.
bool CleanAnsi(std::string_view s) {
  return platform::AnsiAsSystemConverts(s) == s &&
         !platform::AnsiLeadBytes().EndsInLoneLeadByte(s) &&
         platform::Utf8ToAnsi(platform::AnsiToUtf8(s)) == std::string(s);
}

// How the writes cross to the engine: as ANSI text (the A functions), or, for
// a file with a byte-order mark, as the file's own UTF-8 text.
enum class Interface { Ansi, FileText };

// Text that crosses the interface and back unchanged.
bool Clean(Interface via, std::string_view s) {
  return via == Interface::Ansi ? CleanAnsi(s) : platform::utf8::IsValid(s);
}

// Section, key and value that a read must give back unchanged.
bool InReadForm(Interface via, std::string_view section, std::string_view key,
                std::string_view value) {
  if (text::Trim(section) != section || !Clean(via, section)) return false;
  if (key.empty() || text::Trim(key) != key || !Clean(via, key)) return false;
  // "=" would split the key; a leading "[" can make the written line a header.
  if (key.find('=') != std::string_view::npos || key.front() == '[') return false;
  return text::Trim(value) == value && text::Unquote(value) == value && Clean(via, value);
}

std::string Read(Interface via, const IniDocument& document, const std::string& section,
                 const std::string& key, std::string_view defaultValue) {
  return via == Interface::Ansi ? document.GetString(section, key, defaultValue)
                                : document.GetFileText(section, key, defaultValue);
}

std::int32_t ReadInt(Interface via, const IniDocument& document, const std::string& section,
                     const std::string& key) {
  return via == Interface::Ansi ? document.GetInt(section, key, -7)
                                : document.GetFileInt(section, key, -7);
}

// comparable: no write so far made a line that a fresh parse reads otherwise.
void CheckWrite(Interface via, IniDocument& document, bool unicodeFile, bool& comparable,
                const std::string& section, const std::string& key, const std::string& value) {
  const std::string before = document.Serialize();
  const WriteStatus status = via == Interface::Ansi ? document.WriteString(section, key, value)
                                                    : document.WriteFileText(section, key, value);
  const std::string after = document.Serialize();
  fuzz::ClearContext();
  fuzz::AddContext("section", section);
  fuzz::AddContext("key", key);
  fuzz::AddContext("value", value);
  fuzz::AddContext("before", before);
  fuzz::AddContext("after", after);

  if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value)) {
    FUZZ_CHECK(status == WriteStatus::RefusedText);
    FUZZ_CHECK(after == before);
    return;
  }
  FUZZ_CHECK(status != WriteStatus::RefusedText);
  if (status == WriteStatus::Unchanged) FUZZ_CHECK(after == before);

  if (!unicodeFile) {
    const fuzz::Difference diff = fuzz::Differ(before, after);
    FUZZ_CHECK(fuzz::WithinOneLine(diff.removed));
  }

  const std::string read = Read(via, document, section, key, kAbsent);
  fuzz::AddContext("read", read);
  const IniDocument reparsed(after);
  FUZZ_CHECK(reparsed.Serialize() == after);
  // Left out here (findings/README.md): a key starting with "[", whose line can
  // read as a header, as the system's does; and a first line that now starts
  // with a byte-order mark.
  const std::string_view trimmedKey = text::Trim(key);
  comparable = comparable && IsUnicodeFile(after) == unicodeFile &&
               (trimmedKey.empty() || trimmedKey.front() != '[');
  if (comparable) {
    FUZZ_CHECK(Read(via, reparsed, section, key, kAbsent) == read);
    FUZZ_CHECK(ReadInt(via, reparsed, section, key) == ReadInt(via, document, section, key));
  }
  if (InReadForm(via, section, key, value)) FUZZ_CHECK(read == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::string writes[3][3];
  const int count = input.ConsumeIntegralInRange(0, 3);
  for (int i = 0; i < count; ++i) {
    for (auto& part : writes[i]) part = input.ConsumeRandomLengthString(64);
  }
  const std::string fileBytes = input.ConsumeRemainingBytesAsString();

  IniDocument document(fileBytes);
  fuzz::ClearContext();
  fuzz::AddContext("file", fileBytes);
  FUZZ_CHECK(document.Serialize() == fileBytes);
  // Reads of names the writes will use, before and after; they must not crash
  // and must agree with a parse of the same bytes.
  for (int i = 0; i < count; ++i) {
    const IniDocument again(fileBytes);
    FUZZ_CHECK(again.GetString(writes[i][0], writes[i][1], "d") ==
               document.GetString(writes[i][0], writes[i][1], "d"));
  }
  const bool unicodeFile = IsUnicodeFile(fileBytes);
  bool comparable = true;
  for (int i = 0; i < count; ++i) {
    CheckWrite(Interface::Ansi, document, unicodeFile, comparable, writes[i][0], writes[i][1],
               writes[i][2]);
  }
  if (!unicodeFile) return 0;
  // The same writes in the file's own text, on a fresh copy; the program hands
  // that interface valid UTF-8 only (a UTF-16 file has no units for other bytes).
  IniDocument own(fileBytes);
  comparable = true;
  for (int i = 0; i < count; ++i) {
    if (!Clean(Interface::FileText, writes[i][0]) || !Clean(Interface::FileText, writes[i][1]) ||
        !Clean(Interface::FileText, writes[i][2])) {
      continue;
    }
    CheckWrite(Interface::FileText, own, unicodeFile, comparable, writes[i][0], writes[i][1],
               writes[i][2]);
  }
  return 0;
}
