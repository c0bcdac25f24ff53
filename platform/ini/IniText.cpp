#include "platform/ini/IniText.h"

#include <cstring>

#include "platform/text/ShiftJis.h"

namespace platform::ini::text {

namespace {
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string_view Trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  return TrimEnd(text.substr(begin));
}

std::string_view TrimEnd(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  return text.substr(0, end);
}

std::string_view BeforeNul(std::string_view line) {
  const void* nul = std::memchr(line.data(), '\0', line.size());
  if (nul == nullptr) return line;
  return line.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - line.data()));
}

bool HeaderName(std::string_view line, bool dbcs, std::string_view& name) {
  if (line.empty() || line.front() != '[') return false;
  std::size_t close = std::string_view::npos;
  for (std::size_t at = 1; at < line.size(); at += sjis::CharLength(line, at, dbcs)) {
    if (line[at] == ']') close = at;
  }
  if (close == std::string_view::npos) return false;
  name = Trim(line.substr(1, close - 1));
  return true;
}

KeyLine SplitKeyLine(std::string_view line) {
  KeyLine key;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    key.name = line;
    return key;
  }
  key.name = TrimEnd(line.substr(0, equals));
  key.value = Trim(line.substr(equals + 1));
  key.hasEquals = true;
  return key;
}

bool NamesEqual(std::string_view a, std::string_view b, bool dbcs) {
  if (a.size() != b.size()) return false;
  for (std::size_t at = 0; at < a.size();) {
    const std::size_t length = sjis::CharLength(a, at, dbcs);
    if (length == 2) {
      if (a[at] != b[at] || a[at + 1] != b[at + 1]) return false;
    } else if (LowerAscii(a[at]) != LowerAscii(b[at])) {
      return false;
    }
    at += length;
  }
  return true;
}

std::string FoldName(std::string_view name, bool dbcs) {
  std::string folded(name);
  for (std::size_t at = 0; at < folded.size();) {
    const std::size_t length = sjis::CharLength(folded, at, dbcs);
    if (length == 1) folded[at] = LowerAscii(folded[at]);
    at += length;
  }
  return folded;
}

std::string_view Unquote(std::string_view text) {
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

}  // namespace platform::ini::text
