/*
 * Finds sections and keys in the content as edited so far. FindSection gives an index, FindKey
 * searches that section and gives a position, and KeyLineAt turns the position back into a name
 * and value. Replaced lines are read in place of the originals they cover, and added lines come
 * after the section's loaded body.
 */
#include "platform/ini/IniLookup.h"

#include "platform/ini/IniLines.h"
#include "platform/ini/IniSections.h"

namespace platform::ini {

namespace {

// The text the profile functions see on a line: before any NUL, trimmed.
std::string_view VisibleText(std::string_view line) { return text::Trim(text::BeforeNul(line)); }

}  // namespace

std::optional<std::size_t> FindSection(const IniContent& content, std::string_view name) {
  const std::string folded = text::FoldName(text::Trim(name), content.leadBytes);
  const std::uint32_t hash = FoldedNameHash(text::Trim(name), content.leadBytes);
  std::string buffer;
  for (std::size_t index = 0; index < content.sections.size(); ++index) {
    const Section& section = content.sections[index];
    // Comparing hashes is cheap and rules out most sections; different names can share a hash, so
    // the folded text still decides.
    if (section.nameHash == hash && section.reachable &&
        text::FoldsTo(NameAsCompared(content.encoding, content.NameOf(section), buffer), folded,
                      content.leadBytes)) {
      return index;
    }
  }
  return std::nullopt;
}

KeyLocation FindKey(const IniContent& content, std::size_t sectionIndex, std::string_view name) {
  const std::string folded = text::FoldName(text::Trim(name), content.leadBytes);
  const Section& section = content.sections[sectionIndex];
  KeyLocation location;
  location.section = sectionIndex;
  const std::string_view all(content.text);
  std::string buffer;
  // A line without "=" is all name, so a bare "key" line matches too.
  auto matches = [&](std::string_view line) {
    const std::string_view fileName = text::SplitKeyLine(line, content.leadBytes).name;
    return text::FoldsTo(NameAsCompared(content.encoding, fileName, buffer), folded,
                         content.leadBytes);
  };
  // A new section has no stretch in the loaded text, only added lines.
  if (!section.isNew) {
    LineScanner lines(all, section.bodyBegin, section.bodyEnd);
    LineSpan line{};
    while (lines.Next(line)) {
      // Replacements are keyed by the offset where the original line begins, the same value
      // WriteKey stores them under.
      const auto replaced = content.replaced.empty() ? content.replaced.end()
                                                     : content.replaced.find(line.begin);
      const bool isReplaced = replaced != content.replaced.end();
      const std::string_view visible =
          isReplaced ? text::Trim(replaced->second.line)
                     : VisibleText(all.substr(line.begin, line.contentEnd - line.begin));
      if (visible.empty()) continue;
      if (!matches(visible)) continue;
      location.kind = isReplaced ? KeyLocation::Kind::Replaced : KeyLocation::Kind::Original;
      location.line = line.begin;
      location.lineEndBegin = line.contentEnd;
      location.end = line.end;
      return location;
    }
  }
  // The loaded body has been searched by now, so a key there wins over an added one of the same
  // name.
  for (std::size_t index = 0; index < section.added.size(); ++index) {
    if (!matches(section.added[index])) continue;
    location.kind = KeyLocation::Kind::Added;
    location.line = index;
    return location;
  }
  return location;
}

// The views returned point into content and last only until the line they came from is changed.
text::KeyLine KeyLineAt(const IniContent& content, const KeyLocation& location) {
  switch (location.kind) {
    case KeyLocation::Kind::Original:
      return text::SplitKeyLine(
          VisibleText(std::string_view(content.text)
                          .substr(location.line, location.lineEndBegin - location.line)),
          content.leadBytes);
    case KeyLocation::Kind::Replaced:
      return text::SplitKeyLine(text::Trim(content.replaced.at(location.line).line),
                                content.leadBytes);
    case KeyLocation::Kind::Added:
      return text::SplitKeyLine(content.sections[location.section].added[location.line],
                                content.leadBytes);
    case KeyLocation::Kind::Absent:
      break;
  }
  return {};
}

}  // namespace platform::ini
