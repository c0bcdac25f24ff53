/*
 * Takes single lines apart and compares names. The parts are returned as views into the caller's
 * text, which must outlive them; only FoldName builds a new string. Searches for "]" and "="
 * advance by whole characters under the lead-byte rule, and FoldName and FoldsTo share one folding
 * routine so that they cannot disagree.
 */
#include "platform/ini/IniText.h"

#include <cstring>


namespace platform::ini::text {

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

bool HeaderName(std::string_view line, const LeadByteRule& leadBytes, std::string_view& name) {
  if (line.empty() || line.front() != '[') return false;
  std::size_t close = std::string_view::npos;
  // The scan runs to the end and keeps the last "]": "[a]b] x" has the name "a]b", and what
  // follows is ignored.
  for (std::size_t at = 1; at < line.size(); at += leadBytes.CharLength(line, at)) {
    if (line[at] == ']') close = at;
  }
  if (close == std::string_view::npos) return false;
  name = Trim(line.substr(1, close - 1));
  return true;
}

KeyLine SplitKeyLine(std::string_view line, const LeadByteRule& leadBytes) {
  KeyLine key;
  std::size_t equals = std::string_view::npos;
  for (std::size_t at = 0; at < line.size() && equals == std::string_view::npos;
       at += leadBytes.CharLength(line, at)) {
    if (line[at] == '=') equals = at;
  }
  if (equals == std::string_view::npos) {
    key.name = line;
    return key;
  }
  // Only the first "=" splits: "k = a=b" gives the name "k" and the value "a=b".
  key.name = TrimEnd(line.substr(0, equals));
  key.value = Trim(line.substr(equals + 1));
  key.hasEquals = true;
  return key;
}

std::string FoldName(std::string_view name, const LeadByteRule& leadBytes) {
  std::string folded;
  folded.reserve(name.size());
  ForEachFoldedByte(name, leadBytes, [&folded](char c) {
    folded += c;
    return true;
  });
  return folded;
}

bool FoldsTo(std::string_view name, std::string_view folded, const LeadByteRule& leadBytes) {
  // Folding keeps the length, so unequal sizes settle the answer, and equal ones keep at within
  // folded.
  if (name.size() != folded.size()) return false;
  std::size_t at = 0;
  return ForEachFoldedByte(name, leadBytes, [&](char c) { return c == folded[at++]; });
}

std::string_view Unquote(std::string_view text) {
  // The size check keeps a lone quote from counting as both ends of a pair; two quotes alone give
  // an empty text.
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

}  // namespace platform::ini::text
