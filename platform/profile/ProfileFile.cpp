#include "platform/profile/ProfileFile.h"

#include <optional>

#include "platform/files/FileStore.h"
#include "platform/text/AnsiCodePage.h"

namespace platform {

namespace {

bool HasLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The default as the profile functions hand it back (trailing blanks cut,
// one pair of quotes removed); those rules touch only ASCII, so they hold in
// UTF-8 as well.
std::string DefaultAsRead(std::string_view defaultValue) {
  ini::IniDocument empty;
  return empty.GetString("", "", defaultValue);
}

}  // namespace

ProfileFile ProfileFile::Load(const std::string& path) {
  ProfileFile file;
  file.path_ = path;
  FileReadResult read = ReadWholeFile(path);
  switch (read.status) {
    case ReadStatus::Ok:
      file.existed_ = true;
      file.document_ = ini::IniDocument(std::move(read.bytes));
      break;
    case ReadStatus::NotFound:
      break;
    case ReadStatus::Failed:
      file.existed_ = true;
      file.loadResult_ = {ProfileError::ReadFailed, read.error};
      break;
  }
  return file;
}

std::string ProfileFile::ReadText(std::string_view section, std::string_view key,
                                  std::string_view defaultValue) const {
  const std::optional<std::string> ansiSection = Utf8ToAnsi(section);
  const std::optional<std::string> ansiKey = Utf8ToAnsi(key);
  const std::optional<std::string> ansiDefault = Utf8ToAnsi(defaultValue);
  // A name the code page cannot hold names no key of the file.
  if (!ansiSection || !ansiKey || !ansiDefault) return DefaultAsRead(defaultValue);
  return AnsiToUtf8(document_.GetString(*ansiSection, *ansiKey, *ansiDefault));
}

std::int32_t ProfileFile::ReadInt(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const {
  const std::optional<std::string> ansiSection = Utf8ToAnsi(section);
  const std::optional<std::string> ansiKey = Utf8ToAnsi(key);
  if (!ansiSection || !ansiKey) return defaultValue;
  return document_.GetInt(*ansiSection, *ansiKey, defaultValue);
}

ProfileResult ProfileFile::Write(std::string_view section, std::string_view key,
                                 std::string_view value) {
  if (!loadResult_.ok()) return loadResult_;
  if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value)) {
    return {ProfileError::LineBreakInText, ""};
  }
  const std::optional<std::string> ansiSection = Utf8ToAnsi(section);
  const std::optional<std::string> ansiKey = Utf8ToAnsi(key);
  const std::optional<std::string> ansiValue = Utf8ToAnsi(value);
  if (!ansiSection || !ansiKey || !ansiValue) return {ProfileError::NotRepresentable, ""};
  switch (document_.WriteString(*ansiSection, *ansiKey, *ansiValue)) {
    case ini::WriteStatus::Written:
      changed_ = true;
      break;
    case ini::WriteStatus::Unchanged:
      break;
    case ini::WriteStatus::RefusedText:
      return {ProfileError::LineBreakInText, ""};
  }
  return {};
}

ProfileResult ProfileFile::Save() {
  if (!loadResult_.ok()) return loadResult_;
  if (!changed_) return {};
  const ReplaceResult replaced = ReplaceFileAtomically(path_, document_.Serialize());
  if (!replaced.ok) return {ProfileError::ReplaceFailed, replaced.error};
  changed_ = false;
  existed_ = true;
  return {};
}

}  // namespace platform
