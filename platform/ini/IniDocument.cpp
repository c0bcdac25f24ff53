// The engine's front: converts the caller's ANSI names and values to the
// file's encoding and back, and hands the work to the units that index
// (IniSections), look up (IniLookup), edit (IniEdit) and serialise
// (IniSerialize) the content.
#include "platform/ini/IniDocument.h"

#include <utility>

#include "platform/ini/IniContent.h"
#include "platform/ini/IniEdit.h"
#include "platform/ini/IniEncoding.h"
#include "platform/ini/IniInteger.h"
#include "platform/ini/IniLines.h"
#include "platform/ini/IniLookup.h"
#include "platform/ini/IniSections.h"
#include "platform/ini/IniSerialize.h"
#include "platform/ini/IniText.h"
#include "platform/text/AnsiCodePage.h"
#include "platform/text/Ascii.h"

namespace platform::ini {

namespace {

std::unique_ptr<IniContent> Load(std::string bytes) {
  auto content = std::make_unique<IniContent>();
  FileText file = DecodeFile(std::move(bytes));
  content->encoding = file.encoding;
  content->leadBytes = file.encoding == Encoding::Ansi ? AnsiLeadBytes() : LeadByteRule();
  content->text = std::move(file.text);
  content->oddTail = std::move(file.oddTail);
  content->lineEnd = LineEndOf(content->text);
  content->sections = IndexSections(content->text, content->encoding, content->leadBytes);
  return content;
}

// The value of the key, names in the file's encoding, as the profile functions
// find it, or false when they would return the default.
bool Lookup(const IniContent& content, std::string_view section, std::string_view key,
            std::string& value) {
  const std::optional<std::size_t> found = FindSection(content, section);
  if (!found) return false;
  const KeyLocation location = FindKey(content, *found, key);
  if (!location.found()) return false;
  const text::KeyLine line = KeyLineAt(content, location);
  if (!line.hasEquals) return false;
  value = std::string(line.value);
  return true;
}

}  // namespace

IniDocument::IniDocument() : content_(Load(std::string())) {}

IniDocument::IniDocument(std::string fileBytes) : content_(Load(std::move(fileBytes))) {}

IniDocument::~IniDocument() = default;
IniDocument::IniDocument(IniDocument&&) noexcept = default;
IniDocument& IniDocument::operator=(IniDocument&&) noexcept = default;

std::string IniDocument::GetString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
  std::string value;
  const Encoding encoding = content_->encoding;
  if (Lookup(*content_, CallerNameToFile(encoding, section), CallerNameToFile(encoding, key),
             value)) {
    // Converted first, as the system unquotes the text it has read: a lead
    // byte takes a closing quote with it as its trail byte.
    const std::string converted = FileTextToCaller(content_->encoding, value);
    return std::string(text::Unquote(converted));
  }
  return std::string(text::Unquote(text::TrimEnd(defaultValue)));
}

std::int32_t IniDocument::GetInt(std::string_view section, std::string_view key,
                                 std::int32_t defaultValue) const {
  std::string value;
  const Encoding encoding = content_->encoding;
  if (!Lookup(*content_, CallerNameToFile(encoding, section), CallerNameToFile(encoding, key),
              value)) {
    return defaultValue;
  }
  return ParseProfileInt(FileTextToCaller(encoding, value), defaultValue);
}

WriteStatus IniDocument::WriteString(std::string_view section, std::string_view key,
                                     std::string_view value) {
  if (ascii::AnyHasLineBreakOrNul(section, key, value)) return WriteStatus::RefusedText;
  const Encoding encoding = content_->encoding;
  return WriteKey(*content_, text::Trim(CallerNameToFile(encoding, section)),
                  text::Trim(CallerNameToFile(encoding, key)),
                  text::Trim(CallerValueToFile(encoding, value)));
}

Encoding IniDocument::encoding() const { return content_->encoding; }

std::string IniDocument::GetFileText(std::string_view section, std::string_view key,
                                     std::string_view defaultValue) const {
  std::string value;
  if (Lookup(*content_, section, key, value)) return std::string(text::Unquote(value));
  return std::string(text::Unquote(text::TrimEnd(defaultValue)));
}

std::int32_t IniDocument::GetFileInt(std::string_view section, std::string_view key,
                                     std::int32_t defaultValue) const {
  std::string value;
  if (!Lookup(*content_, section, key, value)) return defaultValue;
  // Counted as the A function counts it: a number's digits are ASCII, and what
  // the text holds beyond them only shortens the part that counts.
  return ParseProfileInt(FileTextToCaller(content_->encoding, value), defaultValue);
}

WriteStatus IniDocument::WriteFileText(std::string_view section, std::string_view key,
                                       std::string_view value) {
  if (ascii::AnyHasLineBreakOrNul(section, key, value)) return WriteStatus::RefusedText;
  return WriteKey(*content_, text::Trim(section), text::Trim(key), text::Trim(value));
}

void IniDocument::SerializeTo(const ByteSink& sink) const { ini::SerializeTo(*content_, sink); }

std::string IniDocument::Serialize() const {
  std::string out;
  out.reserve(content_->text.size() + 256);
  SerializeTo([&out](std::string_view piece) { out.append(piece); });
  return out;
}

}  // namespace platform::ini
