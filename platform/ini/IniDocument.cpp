// The file is split into lines once, and only the section headers are
// remembered; a key is looked up by scanning the lines of its section. Edits
// are kept beside the original bytes (replaced lines, keys added at the end of
// a section, new sections) and merged into them by Serialize, so every byte
// the edits do not touch is copied as it was.
#include "platform/ini/IniDocument.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ini/IniInteger.h"
#include "platform/ini/IniLines.h"
#include "platform/ini/IniText.h"
#include "platform/text/AnsiCodePage.h"
#include "platform/text/ShiftJis.h"
#include "platform/text/Utf16Text.h"

namespace platform::ini {

namespace {

enum class Encoding { Ansi, Utf8, Utf16Le, Utf16Be };

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool HasLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// UTF-8 text as the A functions return it: converted to the ANSI code page,
// each character it cannot hold read as "?" (one per UTF-16 unit).
std::string Utf8ToAnsiForReading(std::string_view utf8) {
  if (auto whole = Utf8ToAnsi(utf8)) return *std::move(whole);
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    length = std::min(length, utf8.size() - at);
    if (auto one = Utf8ToAnsi(utf8.substr(at, length))) {
      out += *one;
    } else {
      out += length == 4 ? "??" : "?";
    }
    at += length;
  }
  return out;
}

}  // namespace

struct IniDocument::Impl {
  struct Section {
    // The name as the file spells it (trimmed): in text, or owned for a new section.
    std::size_t nameBegin = 0;
    std::size_t nameLength = 0;
    std::string ownName;
    bool isNew = false;
    std::size_t bodyBegin = 0;  // after the header line; 0 for the part before any header
    std::size_t bodyEnd = 0;    // the next header, or the end of the text
    std::vector<std::string> added;  // "name=value" lines to go at the end of the body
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

  Encoding encoding = Encoding::Ansi;
  std::string text;     // ANSI bytes, or UTF-8 for the Unicode encodings; no mark
  std::string oddTail;  // a UTF-16 file's odd last byte
  std::vector<Section> sections;  // sections[0]: the lines before the first header
  std::unordered_map<std::string, std::size_t> firstSection;  // folded name -> index
  std::vector<Replacement> replacements;

  bool dbcs() const { return encoding == Encoding::Ansi; }

  std::string_view NameOf(const Section& section) const {
    if (section.isNew) return section.ownName;
    return std::string_view(text).substr(section.nameBegin, section.nameLength);
  }

  void Parse(std::string bytes) {
    std::string_view view(bytes);
    if (view.substr(0, 3) == kUtf8Bom) {
      encoding = Encoding::Utf8;
      text = bytes.substr(3);
    } else if (view.substr(0, 2) == kUtf16LeBom || view.substr(0, 2) == kUtf16BeBom) {
      encoding = view[0] == '\xFF' ? Encoding::Utf16Le : Encoding::Utf16Be;
      const std::string_view units = view.substr(2);
      text = utf16::Decode(units, encoding == Encoding::Utf16Le ? utf16::ByteOrder::LittleEndian
                                                                : utf16::ByteOrder::BigEndian);
      if (units.size() % 2 != 0) oddTail = std::string(1, units.back());
    } else {
      text = std::move(bytes);
    }
    Index();
  }

  void Index() {
    sections.clear();
    firstSection.clear();
    sections.emplace_back();
    const std::string_view all(text);
    LineScanner lines(all, 0, all.size());
    LineSpan line{};
    while (lines.Next(line)) {
      const std::string_view content =
          text::Trim(text::BeforeNul(all.substr(line.begin, line.contentEnd - line.begin)));
      if (content.empty() || content.front() != '[') continue;
      std::string_view name;
      if (!text::HeaderName(content, dbcs(), name)) continue;
      sections.back().bodyEnd = line.begin;
      Section section;
      section.nameBegin = static_cast<std::size_t>(name.data() - all.data());
      section.nameLength = name.size();
      section.bodyBegin = line.end;
      sections.push_back(std::move(section));
      // A header without a name ("[]") makes a section no name reaches.
      if (!name.empty()) firstSection.emplace(text::FoldName(name, dbcs()), sections.size() - 1);
    }
    sections.back().bodyEnd = all.size();
    firstSection.emplace(std::string(), 0);
  }

  // The caller's ANSI text in the file's encoding.
  std::string FromCaller(std::string_view ansi) const {
    if (dbcs()) return std::string(ansi);
    return AnsiToUtf8(ansi);
  }

  Section* FindSection(std::string_view name) {
    const auto hit = firstSection.find(text::FoldName(text::Trim(name), dbcs()));
    return hit == firstSection.end() ? nullptr : &sections[hit->second];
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
    for (auto& line : section.added) {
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
    if (dbcs()) return sjis::WithInvalidPairsReplaced(fileText);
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
      fileValue = sjis::EndsInLoneLeadByte(value) ? std::string()
                                                  : sjis::WithInvalidPairsReplaced(value);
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
      created.ownName = sectionText;
      created.added.push_back(keyText + "=" + valueText);
      sections.push_back(std::move(created));
      firstSection.emplace(text::FoldName(sectionText, dbcs()), sections.size() - 1);
      return WriteStatus::Written;
    }
    Found found = FindKey(*section, keyText);
    if (!found.found) {
      section->added.push_back(keyText + "=" + valueText);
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
    for (const auto& section : sections) {
      for (const auto& line : section.added) extra += line.size() + kLineEnd.size();
      if (section.isNew) extra += section.ownName.size() + 4 + kLineEnd.size();
      if (section.isNew || section.added.empty()) continue;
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
    auto putAdded = [&out](const Section& section) {
      for (const auto& line : section.added) {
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
      out += section.ownName;
      out += ']';
      out += kLineEnd;
      putAdded(section);
    }
    return Encode(std::move(out));
  }

  std::string Encode(std::string body) const {
    switch (encoding) {
      case Encoding::Ansi:
        return body;
      case Encoding::Utf8:
        return std::string(kUtf8Bom) + body;
      case Encoding::Utf16Le:
        return std::string(kUtf16LeBom) + utf16::Encode(body, utf16::ByteOrder::LittleEndian) +
               oddTail;
      case Encoding::Utf16Be:
        return std::string(kUtf16BeBom) + utf16::Encode(body, utf16::ByteOrder::BigEndian) +
               oddTail;
    }
    return body;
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
