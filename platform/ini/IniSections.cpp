/*
 * Builds the list of sections by jumping between "[" bytes and testing the line each one stands
 * on. A header closes the body of the section before it and opens its own, so the bodies follow
 * each other in file order. Names are stored as offsets with a hash of their folded form, which
 * lets lookups pass over other sections quickly.
 */
#include "platform/ini/IniSections.h"

#include <cstring>

#include "platform/ini/IniLines.h"
#include "platform/ini/IniText.h"

namespace platform::ini {

std::uint32_t FoldedNameHash(std::string_view name, const LeadByteRule& leadBytes) {
  std::uint32_t hash = 2166136261u;
  text::ForEachFoldedByte(name, leadBytes, [&hash](char c) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return true;
  });
  return hash;
}

std::vector<Section> IndexSections(std::string_view text, Encoding encoding,
                                   const LeadByteRule& leadBytes) {
  std::string buffer;
  // The first entry stands for the text before any header, so sections.back() is valid throughout.
  std::vector<Section> sections(1);
  sections.back().nameHash = FoldedNameHash("", leadBytes);
  const char* const data = text.data();
  std::size_t at = 0;
  while (at < text.size()) {
    const void* hit = std::memchr(data + at, '[', text.size() - at);
    if (hit == nullptr) break;
    const std::size_t bracket = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
    // Steps back over blanks: in "a=1\n  [b]" the bracket is at 6 and begin becomes 4, just after
    // the LF.
    std::size_t begin = bracket;
    while (begin > 0 && text::IsBlank(data[begin - 1])) --begin;
    const bool firstOnLine = begin == 0 || data[begin - 1] == '\r' || data[begin - 1] == '\n';
    LineScanner lines(text, bracket, text.size());
    LineSpan line{};
    lines.Next(line);
    // The rest of the line is skipped, since a later "[" on it cannot be its first non-blank byte.
    at = line.end;
    if (!firstOnLine) continue;
    const std::string_view content =
        text::Trim(text::BeforeNul(text.substr(bracket, line.contentEnd - bracket)));
    std::string_view name;
    if (!text::HeaderName(content, leadBytes, name)) continue;
    sections.back().bodyEnd = begin;
    Section section;
    section.nameBegin = static_cast<std::size_t>(name.data() - data);
    section.nameLength = name.size();
    section.bodyBegin = line.end;
    section.nameHash = FoldedNameHash(NameAsCompared(encoding, name, buffer), leadBytes);
    // A header without a name ("[]") makes a section no name reaches.
    section.reachable = !name.empty();
    sections.push_back(std::move(section));
  }
  sections.back().bodyEnd = text.size();
  return sections;
}

}  // namespace platform::ini
