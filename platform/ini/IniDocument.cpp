// The file is split into lines once, and only the section headers are
// remembered (with a hash of the folded name, so that finding a section is a
// scan of small records); a key is looked up by scanning the lines of its
// section. Edits are kept beside the original bytes (replaced lines, keys
// added at the end of a section, new sections) and merged into them by
// Serialize, so every byte the edits do not touch is copied as it was.
#include "platform/ini/IniDocument.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/ini/IniEncoding.h"
#include "platform/ini/IniInteger.h"
#include "platform/ini/IniLines.h"
#include "platform/ini/IniText.h"
#include "platform/text/AnsiCodePage.h"
#include "platform/text/ShiftJis.h"

namespace platform::ini {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool HasLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

struct IniDocument::Impl {
  struct Section {
    // The name as the file spells it (trimmed), in text; for a new section,
    // the index of its name in newNames.
    std::size_t nameBegin = 0;
    std::size_t nameLength = 0;
    std::size_t bodyBegin = 0;  // after the header line; 0 for the part before any header
    std::size_t bodyEnd = 0;    // the next header, or the end of the text
    std::uint32_t nameHash = 0;
    bool reachable = true;      // false for "[]"
    bool isNew = false;
    std::int32_t added = -1;    // index in additions, once keys are added
  };

  struct Replacement {
    std::size_t begin;  // the original line, with its line end
    std::size_t end;
    std::string line;   // without a line end
  };

  // Where a key was found: an original line, a replaced one, or an added one.
  struct Found {
    bool found = false;
    text::KeyLine key;
    std::size_t lineBegin = kNone;  // original lines
    std::size_t lineEnd = kNone;
    Replacement* replacement = nullptr;
    std::string* added = nullptr;
  };

  static std::uint32_t HashOfFolded(std::string_view name, bool dbcs) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t at = 0; at < name.size();) {
      const std::size_t length = sjis::CharLength(name, at, dbcs);
      for (std::size_t i = 0; i < length; ++i) {
        char c = name[at + i];
        if (length == 1 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
      }
      at += length;
    }
    return hash;
  }

  Encoding encoding = Encoding::Ansi;
  std::string text;     // ANSI bytes, or UTF-8 for the Unicode encodings; no mark
  std::string oddTail;  // a UTF-16 file's odd last byte
  std::vector<Section> sections;  // sections[0]: the lines before the first header
  std::vector<std::string> newNames;
  std::vector<std::vector<std::string>> additions;  // "name=value" lines for the end of a section
  std::vector<Replacement> replacements;

  bool dbcs() const { return encoding == Encoding::Ansi; }

  std::string_view NameOf(const Section& section) const {
    if (section.isNew) return newNames[section.nameBegin];
    return std::string_view(text).substr(section.nameBegin, section.nameLength);
  }

  std::vector<std::string>& AddedTo(Section& section) {
    if (section.added < 0) {
      section.added = static_cast<std::int32_t>(additions.size());
      additions.emplace_back();
    }
    return additions[static_cast<std::size_t>(section.added)];
  }

  const std::vector<std::string>* AddedTo(const Section& section) const {
    return section.added < 0 ? nullptr : &additions[static_cast<std::size_t>(section.added)];
  }

  void Parse(std::string bytes) {
    FileText file = DecodeFile(std::move(bytes));
    encoding = file.encoding;
    text = std::move(file.text);
    oddTail = std::move(file.oddTail);
    Index();
  }

  void Index() {
    sections.clear();
    sections.emplace_back();
    sections.back().nameHash = HashOfFolded("", dbcs());
    // Only a line whose first non-blank byte is "[" can be a header, so the
    // scan jumps from one "[" to the next. A "[" that is a trail byte is never
    // first on its line: what precedes it there is no line end.
    const std::string_view all(text);
    const char* const data = all.data();
    std::size_t at = 0;
    while (at < all.size()) {
      const void* hit = std::memchr(data + at, '[', all.size() - at);
      if (hit == nullptr) break;
      const std::size_t bracket = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
      std::size_t begin = bracket;
      while (begin > 0 && text::IsBlank(data[begin - 1])) --begin;
      const bool firstOnLine = begin == 0 || data[begin - 1] == '\r' || data[begin - 1] == '\n';
      LineScanner lines(all, bracket, all.size());
      LineSpan line{};
      lines.Next(line);
      at = line.end;
      if (!firstOnLine) continue;
      const std::string_view content =
          text::Trim(text::BeforeNul(all.substr(bracket, line.contentEnd - bracket)));
      std::string_view name;
      if (!text::HeaderName(content, dbcs(), name)) continue;
      sections.back().bodyEnd = begin;
      Section section;
      section.nameBegin = static_cast<std::size_t>(name.data() - data);
      section.nameLength = name.size();
      section.bodyBegin = line.end;
      section.nameHash = HashOfFolded(name, dbcs());
      // A header without a name ("[]") makes a section no name reaches.
      section.reachable = !name.empty();
      sections.push_back(section);
    }
    sections.back().bodyEnd = all.size();
  }

  // A caller's section or key name in the file's encoding. Names take the
  // same round trip as values, so that a lead byte at the end cannot take a
  // header's "]" as its trail byte.
  std::string FromCaller(std::string_view ansi) const {
    if (dbcs()) return AsSystemConverts(ansi);
    return AnsiToUtf8(ansi);
  }

  // The first section of that name.
  Section* FindSection(std::string_view name) {
    name = text::Trim(name);
    const std::uint32_t hash = HashOfFolded(name, dbcs());
    for (auto& section : sections) {
      if (section.nameHash == hash && section.reachable &&
          text::NamesEqual(NameOf(section), name, dbcs())) {
        return &section;
      }
    }
    return nullptr;
  }

  Replacement* ReplacementAt(std::size_t begin) {
    for (auto& replacement : replacements) {
      if (replacement.begin == begin) return &replacement;
    }
    return nullptr;
  }

  Found FindKey(Section& section, std::string_view name) {
    name = text::Trim(name);
    Found found;
    const std::string_view all(text);
    if (!section.isNew) {
      LineScanner lines(all, section.bodyBegin, section.bodyEnd);
      LineSpan line{};
      while (lines.Next(line)) {
        Replacement* replacement = replacements.empty() ? nullptr : ReplacementAt(line.begin);
        const std::string_view content = text::Trim(
            replacement != nullptr
                ? std::string_view(replacement->line)
                : text::BeforeNul(all.substr(line.begin, line.contentEnd - line.begin)));
        if (content.empty()) continue;
        const text::KeyLine key = text::SplitKeyLine(content);
        if (!text::NamesEqual(key.name, name, dbcs())) continue;
        found.found = true;
        found.key = key;
        found.lineBegin = line.begin;
        found.lineEnd = line.end;
        found.replacement = replacement;
        return found;
      }
    }
    if (section.added < 0) return found;
    for (auto& line : additions[static_cast<std::size_t>(section.added)]) {
      const text::KeyLine key = text::SplitKeyLine(line);
      if (!text::NamesEqual(key.name, name, dbcs())) continue;
      found.found = true;
      found.key = key;
      found.added = &line;
      return found;
    }
    return found;
  }

  // The value of the key as the A functions return it, or false when they
  // would return the default.
  bool Lookup(std::string_view sectionName, std::string_view keyName, std::string& value) {
    Section* section = FindSection(FromCaller(sectionName));
    if (section == nullptr) return false;
    const Found found = FindKey(*section, FromCaller(keyName));
    if (!found.found || !found.key.hasEquals) return false;
    value = std::string(found.key.value);
    return true;
  }

  std::string ForCaller(std::string_view fileText) const {
    if (dbcs()) return AsSystemConverts(fileText);
    return Utf8ToAnsiForReading(fileText);
  }

  WriteStatus Write(std::string_view sectionName, std::string_view keyName, std::string_view value) {
    if (HasLineBreakOrNul(sectionName) || HasLineBreakOrNul(keyName) || HasLineBreakOrNul(value)) {
      return WriteStatus::RefusedText;
    }
    std::string fileValue;
    if (dbcs()) {
      // The system converts the value through UTF-16 on its way to the file:
      // a bad pair becomes U+30FB, and a value cut short in a lead byte fails
      // to convert and is written empty.
      fileValue = sjis::EndsInLoneLeadByte(value) ? std::string() : AsSystemConverts(value);
    } else {
      fileValue = AnsiToUtf8(value);
    }
    const std::string sectionText(text::Trim(FromCaller(sectionName)));
    const std::string keyText(text::Trim(FromCaller(keyName)));
    const std::string valueText(text::Trim(fileValue));

    Section* section = FindSection(sectionText);
    if (section == nullptr) {
      Section created;
      created.isNew = true;
      created.nameBegin = newNames.size();
      created.nameHash = HashOfFolded(sectionText, dbcs());
      newNames.push_back(sectionText);
      sections.push_back(created);
      section = &sections.back();
    }
    Found found = FindKey(*section, keyText);
    if (!found.found) {
      AddedTo(*section).push_back(keyText + "=" + valueText);
      return WriteStatus::Written;
    }
    if (found.key.hasEquals && found.key.value == valueText) return WriteStatus::Unchanged;
    std::string line = std::string(found.key.name) + "=" + valueText;
    if (found.added != nullptr) {
      *found.added = std::move(line);
    } else if (found.replacement != nullptr) {
      found.replacement->line = std::move(line);
    } else {
      replacements.push_back({found.lineBegin, found.lineEnd, std::move(line)});
    }
    return WriteStatus::Written;
  }

  // Where the keys added to an existing section go: after its last line that
  // is not blank, or right after its header when it has none.
  std::size_t InsertionPoint(const Section& section) const {
    std::size_t point = section.bodyBegin;
    const std::string_view all(text);
    LineScanner lines(all, section.bodyBegin, section.bodyEnd);
    LineSpan line{};
    while (lines.Next(line)) {
      const std::string_view content =
          text::Trim(text::BeforeNul(all.substr(line.begin, line.contentEnd - line.begin)));
      if (!content.empty()) point = line.end;
    }
    return point;
  }

  std::string Serialize() const {
    struct Patch {
      std::size_t at;
      std::size_t resumeAt;
      const std::string* line;        // a replacement
      const Section* section;         // or the keys added to a section
    };
    std::vector<Patch> patches;
    std::size_t extra = 0;
    for (const auto& replacement : replacements) {
      patches.push_back({replacement.begin, replacement.end, &replacement.line, nullptr});
      extra += replacement.line.size() + kLineEnd.size();
    }
    for (const auto& lines : additions) {
      for (const auto& line : lines) extra += line.size() + kLineEnd.size();
    }
    for (const auto& name : newNames) extra += name.size() + 2 + kLineEnd.size();
    for (const auto& section : sections) {
      if (section.isNew || section.added < 0) continue;
      const std::size_t point = InsertionPoint(section);
      patches.push_back({point, point, nullptr, &section});
    }
    // Keys added after a line come before a replacement of the line that follows.
    std::sort(patches.begin(), patches.end(), [](const Patch& a, const Patch& b) {
      if (a.at != b.at) return a.at < b.at;
      return a.section != nullptr && b.section == nullptr;
    });

    std::string out;
    out.reserve(text.size() + extra + kLineEnd.size());
    auto endLine = [&out]() {
      if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += kLineEnd;
    };
    auto putAdded = [&out, this](const Section& section) {
      const std::vector<std::string>* lines = AddedTo(section);
      if (lines == nullptr) return;
      for (const auto& line : *lines) {
        out += line;
        out += kLineEnd;
      }
    };
    std::size_t cursor = 0;
    for (const auto& patch : patches) {
      out.append(text, cursor, patch.at - cursor);
      if (patch.line != nullptr) {
        out += *patch.line;
        out += kLineEnd;
      } else {
        endLine();
        putAdded(*patch.section);
      }
      cursor = patch.resumeAt;
    }
    out.append(text, cursor, std::string::npos);
    for (const auto& section : sections) {
      if (!section.isNew) continue;
      endLine();
      out += '[';
      out += NameOf(section);
      out += ']';
      out += kLineEnd;
      putAdded(section);
    }
    return EncodeFile(encoding, std::move(out), oddTail);
  }
};

IniDocument::IniDocument() : impl_(std::make_unique<Impl>()) { impl_->Index(); }

IniDocument::IniDocument(std::string fileBytes) : impl_(std::make_unique<Impl>()) {
  impl_->Parse(std::move(fileBytes));
}

IniDocument::~IniDocument() = default;
IniDocument::IniDocument(IniDocument&&) noexcept = default;
IniDocument& IniDocument::operator=(IniDocument&&) noexcept = default;

std::string IniDocument::GetString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
  std::string value;
  if (impl_->Lookup(section, key, value)) return impl_->ForCaller(text::Unquote(value));
  return std::string(text::Unquote(text::TrimEnd(defaultValue)));
}

std::int32_t IniDocument::GetInt(std::string_view section, std::string_view key,
                                 std::int32_t defaultValue) const {
  std::string value;
  if (!impl_->Lookup(section, key, value)) return defaultValue;
  return ParseProfileInt(impl_->ForCaller(value), defaultValue);
}

WriteStatus IniDocument::WriteString(std::string_view section, std::string_view key,
                                     std::string_view value) {
  return impl_->Write(section, key, value);
}

std::string IniDocument::Serialize() const { return impl_->Serialize(); }

}  // namespace platform::ini
