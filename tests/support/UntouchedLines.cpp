#include "tests/support/UntouchedLines.h"

#include <map>
#include <set>
#include <string_view>

#include "platform/ini/IniText.h"
#include "platform/text/AnsiCodePage.h"
#include "tests/support/LinesOf.h"

namespace test_support {

namespace {

namespace text = platform::ini::text;

std::string Folded(std::string_view name) {
  return text::FoldName(name, platform::AnsiLeadBytes());
}

std::string_view ContentOf(std::string_view line) { return line.substr(0, line.find_first_of("\r\n")); }
std::string_view EndOf(std::string_view line) { return line.substr(ContentOf(line).size()); }

// The folded name of a key line; empty for a blank line or a header.
std::string KeyOf(std::string_view line) {
  const std::string_view content = text::Trim(ContentOf(line));
  if (content.empty() || content.front() == '[') return std::string();
  return Folded(text::SplitKeyLine(content, platform::AnsiLeadBytes()).name);
}

bool HasUtf8Mark(std::string_view bytes) { return bytes.substr(0, 3) == "\xEF\xBB\xBF"; }

// A name or value of a write in each form it may take in the file: in UTF-8
// in a file with the byte-order mark, else as given or as the system's round
// trip leaves it.
std::set<std::string> FormsOf(std::string_view given, bool utf8File) {
  const std::string trimmed(text::Trim(given));
  if (utf8File) return {platform::AnsiToUtf8(trimmed)};
  return {trimmed, platform::AnsiAsSystemConverts(trimmed)};
}

class Writes {
 public:
  Writes(const std::vector<WrittenKey>& writes, bool utf8File) {
    for (const WrittenKey& write : writes) {
      for (const std::string& section : FormsOf(write.section, utf8File)) {
        headers_.insert("[" + section + "]");
      }
      for (const std::string& key : FormsOf(write.key, utf8File)) {
        std::set<std::string>& values = values_[Folded(key)];
        for (const std::string& value : FormsOf(write.value, utf8File)) values.insert(value);
      }
    }
  }

  bool NamesAWrittenKey(std::string_view line) const {
    const std::string key = KeyOf(line);
    return !key.empty() && values_.count(key) != 0;
  }

  // A line as a write makes it, its line end left aside.
  bool Made(std::string_view line) const {
    const std::string_view content = ContentOf(line);
    if (headers_.count(std::string(content)) != 0) return true;
    if (content.empty() || text::Trim(content) != content) return false;
    const text::KeyLine key = text::SplitKeyLine(content, platform::AnsiLeadBytes());
    if (!key.hasEquals || content != std::string(key.name) + "=" + std::string(key.value)) return false;
    const auto written = values_.find(Folded(key.name));
    return written != values_.end() && written->second.count(std::string(key.value)) != 0;
  }

 private:
  std::set<std::string> headers_;
  std::map<std::string, std::set<std::string>> values_;  // by folded key name
};

}  // namespace

std::optional<std::string> FirstLineNotKept(const std::string& original, const std::string& result,
                                            const std::vector<WrittenKey>& writes) {
  const Writes written(writes, HasUtf8Mark(original));
  const std::vector<std::string> before = LinesOf(original);
  const std::vector<std::string> after = LinesOf(result);
  std::size_t i = 0;  // the original's next line
  for (std::size_t j = 0; j < after.size(); ++j) {
    const std::string& line = after[j];
    if (i < before.size()) {
      const std::string& old = before[i];
      // An unended last line takes a line end when lines are added after it.
      const bool unended = i + 1 == before.size() && EndOf(old).empty();
      const bool endKept = unended ? EndOf(line).empty() || j + 1 < after.size() : EndOf(line) == EndOf(old);
      if (endKept && ContentOf(line) == ContentOf(old)) {
        ++i;
        continue;
      }
      if (endKept && written.NamesAWrittenKey(old) && written.Made(line) && KeyOf(line) == KeyOf(old)) {
        ++i;
        continue;
      }
    }
    // Lines the writes add come whole, with a line end.
    if (EndOf(line).empty() || !written.Made(line)) {
      return "line not ours: " + line + "\nwhere the original has: " +
             (i < before.size() ? before[i] : std::string("(its end)"));
    }
  }
  if (i < before.size()) return "line lost: " + before[i];
  return std::nullopt;
}

}  // namespace test_support
