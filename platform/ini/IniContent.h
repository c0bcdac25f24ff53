// One INI file as the engine holds it: the text as it was loaded (never moved
// or changed), where its sections are, and the edits made since, kept beside
// the text. Indexing, lookup, editing and serialising each work on this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini/IniEncoding.h"
#include "platform/text/AnsiCodePage.h"

namespace platform::ini {

struct Section {
  // An original section's name is text[nameBegin, nameBegin + nameLength),
  // as the file spells it (trimmed); a new section's is newName.
  std::size_t nameBegin = 0;
  std::size_t nameLength = 0;
  std::size_t bodyBegin = 0;  // after the header line; 0 for the part before any header
  std::size_t bodyEnd = 0;    // the next header, or the end of the text
  std::uint32_t nameHash = 0;
  bool reachable = true;      // false for "[]"
  bool isNew = false;
  std::string newName;
  std::vector<std::string> added;  // "name=value" lines for the end of the section
};

// A line of the text written over: the original ran from its key (the map's
// key) to end, its own line end starting at lineEndBegin.
struct ReplacedLine {
  std::size_t lineEndBegin = 0;
  std::size_t end = 0;
  std::string line;  // without a line end
};

struct IniContent {
  Encoding encoding = Encoding::Ansi;
  LeadByteRule leadBytes;   // of text: the ANSI code page's, or none for UTF-8
  std::string text;         // ANSI bytes, or UTF-8 for the Unicode encodings; no mark
  std::string oddTail;      // a UTF-16 file's odd last byte
  std::string_view lineEnd = "\r\n";  // the file's (IniLines.h: LineEndOf)
  std::vector<Section> sections;      // sections[0]: the lines before the first header
  std::map<std::size_t, ReplacedLine> replaced;  // by where the original line begins

  std::string_view NameOf(const Section& section) const {
    if (section.isNew) return section.newName;
    return std::string_view(text).substr(section.nameBegin, section.nameLength);
  }
};

}  // namespace platform::ini
