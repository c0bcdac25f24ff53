#include "platform/profile/ProfileFile.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/files/FileStore.h"
#include "platform/text/AnsiCodePage.h"
#include "platform/text/Ascii.h"
#include "platform/text/Utf16Text.h"
#include "platform/text/Utf8Text.h"

namespace platform {

namespace {

using ascii::HasLineBreakOrNul;

// The default as the profile functions hand it back (trailing blanks cut,
// one pair of quotes removed); those rules touch only ASCII, so they hold in
// UTF-8 as well.
std::string DefaultAsRead(std::string_view defaultValue) {
  ini::IniDocument empty;
  return empty.GetString("", "", defaultValue);
}

// Whether a UTF-8 or UTF-16 file reads the text back as it is written: a
// UTF-8 file takes the bytes as they are; UTF-16 holds any text it brought
// in itself and any Unicode text, but not bytes that are no UTF-8.
bool UnicodeFileKeeps(ini::Encoding encoding, std::string_view text) {
  if (encoding == ini::Encoding::Utf8) return true;
  constexpr auto order = utf16::ByteOrder::LittleEndian;
  return utf16::Decode(utf16::Encode(text, order), order) == text;
}

}  // namespace

bool CanHoldText(std::string_view text, ini::Encoding encoding) {
  if (HasLineBreakOrNul(text)) return false;
  if (encoding == ini::Encoding::Ansi) return Utf8ToAnsi(text).has_value();
  return utf8::IsValid(text);
}

ProfileFile ProfileFile::Load(const std::string& path) {
  FileTurn turn;
  Status took = FileTurn::Take(path, turn);
  if (!took.ok()) {
    ProfileFile file;
    file.path_ = path;
    file.loadStatus_ = std::move(took);
    return file;
  }
  return LoadFile(path, nullptr, false);
}

ProfileFile ProfileFile::LoadWithin(const FileTurn& /*held by the caller*/, const std::string& path,
                                    Patience& patience) {
  return LoadFile(path, &patience, true);
}

ProfileFile ProfileFile::LoadFile(const std::string& path, Patience* patience, bool mustExist) {
  ProfileFile file;
  file.path_ = path;
  // A save that a crash cut short is undone before anything is read.
  Status recovered = RecoverInterruptedSave(path, file.keptCopies_);
  if (!recovered.ok()) {
    file.loadStatus_ = std::move(recovered);
    return file;
  }
  FileRead read = ReadWholeFile(path);
  // Another copy of ours never holds the file here (it would hold the turn);
  // a refusal or a missing file is another program's doing, mostly for a moment.
  const auto mayPass = [&] {
    return read.status.cause == FailureCause::InUse ||
           (read.status.ok() && !read.found && mustExist);
  };
  while (patience != nullptr && mayPass() && patience->Wait()) read = ReadWholeFile(path);
  if (!read.status.ok()) {
    file.loadStatus_ = std::move(read.status);
  } else if (!read.found && mustExist) {
    file.loadStatus_ =
        read.folderFound
            ? Status::Failed(FailureCause::FileVanished, "the file is no longer there")
            : Status::Failed(FailureCause::FolderMissing, "the file's folder is no longer there");
  } else if (read.found) {
    file.found_ = true;
    file.version_ = read.version;
    file.checksum_ = read.checksum;
    file.document_ = ini::IniDocument(std::move(read.bytes));
  }
  return file;
}

Status ProfileFile::Update(const std::string& path, bool fileWasThere, const Edit& edit,
                           std::vector<std::string>& keptCopies) {
  FileTurn turn;
  Status took = FileTurn::Take(path, turn);
  if (!took.ok()) return took;
  Patience patience;
  Status saved;
  for (int attempt = 0; attempt <= kRereads; ++attempt) {
    ProfileFile file = LoadFile(path, &patience, fileWasThere);
    // What the load's recovery and then the save keep visibly, each once.
    auto handBack = [&keptCopies, &file, from = std::size_t{0}]() mutable {
      keptCopies.insert(keptCopies.end(), file.keptCopies_.begin() + static_cast<std::ptrdiff_t>(from),
                        file.keptCopies_.end());
      from = file.keptCopies_.size();
    };
    handBack();
    if (!file.loadStatus_.ok()) return file.loadStatus_;
    // Our keys over a file the caller never read would put the values it
    // showed (defaults, mostly) over the ones that file holds.
    if (file.found_ && !fileWasThere) {
      return Status::Failed(FailureCause::AppearedSinceStart,
                            "the file was not there when the program started");
    }
    Status edited = edit(file);
    if (!edited.ok()) return edited;
    saved = file.SaveWithin(turn, patience);
    handBack();
    if (saved.cause != FailureCause::ChangedMeanwhile) return saved;
  }
  saved.detail += " (at every one of " + std::to_string(kRereads + 1) + " attempts)";
  return saved;
}

std::string ProfileFile::ReadText(std::string_view section, std::string_view key,
                                  std::string_view defaultValue) const {
  if (encoding() != ini::Encoding::Ansi) return document_.GetFileText(section, key, defaultValue);
  const std::optional<std::string> ansiSection = Utf8ToAnsi(section);
  const std::optional<std::string> ansiKey = Utf8ToAnsi(key);
  const std::optional<std::string> ansiDefault = Utf8ToAnsi(defaultValue);
  // A name the code page cannot hold names no key of the file.
  if (!ansiSection || !ansiKey || !ansiDefault) return DefaultAsRead(defaultValue);
  return AnsiToUtf8(document_.GetString(*ansiSection, *ansiKey, *ansiDefault));
}

std::int32_t ProfileFile::ReadInt(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const {
  if (encoding() != ini::Encoding::Ansi) return document_.GetFileInt(section, key, defaultValue);
  const std::optional<std::string> ansiSection = Utf8ToAnsi(section);
  const std::optional<std::string> ansiKey = Utf8ToAnsi(key);
  if (!ansiSection || !ansiKey) return defaultValue;
  return document_.GetInt(*ansiSection, *ansiKey, defaultValue);
}

Status ProfileFile::Write(std::string_view section, std::string_view key,
                          std::string_view value) {
  if (!loadStatus_.ok()) return loadStatus_;
  if (ascii::AnyHasLineBreakOrNul(section, key, value))
    return Status::Failed(FailureCause::LineBreakInText);
  ini::WriteStatus written;
  if (encoding() == ini::Encoding::Ansi) {
    const std::optional<std::string> ansiSection = Utf8ToAnsi(section);
    const std::optional<std::string> ansiKey = Utf8ToAnsi(key);
    const std::optional<std::string> ansiValue = Utf8ToAnsi(value);
    if (!ansiSection || !ansiKey || !ansiValue) {
      return Status::Failed(FailureCause::NotRepresentable);
    }
    written = document_.WriteString(*ansiSection, *ansiKey, *ansiValue);
  } else {
    const ini::Encoding fileEncoding = encoding();
    if (!UnicodeFileKeeps(fileEncoding, section) || !UnicodeFileKeeps(fileEncoding, key) ||
        !UnicodeFileKeeps(fileEncoding, value)) {
      return Status::Failed(FailureCause::NotRepresentable);
    }
    written = document_.WriteFileText(section, key, value);
  }
  switch (written) {
    case ini::WriteStatus::Written:
      changed_ = true;
      break;
    case ini::WriteStatus::Unchanged:
      break;
    case ini::WriteStatus::RefusedText:
      return Status::Failed(FailureCause::LineBreakInText);
  }
  return Status::Ok();
}

Status ProfileFile::Save() {
  if (!loadStatus_.ok()) return loadStatus_;
  if (!changed_) return Status::Ok();
  FileTurn turn;
  Status took = FileTurn::Take(path_, turn);
  if (!took.ok()) return took;
  // Loaded before this turn: another copy may have crashed in a save since.
  Status recovered = RecoverInterruptedSave(path_, keptCopies_);
  if (!recovered.ok()) return recovered;
  Patience patience;
  return SaveWithin(turn, patience);
}

Status ProfileFile::SaveWithin(const FileTurn& turn, Patience& patience) {
  if (!loadStatus_.ok()) return loadStatus_;
  if (!changed_) return Status::Ok();
  // The pieces go to the file as they come, without a second copy of a large file.
  const ContentSource contents = [this](const ByteSink& sink) { document_.SerializeTo(sink); };
  FileRead loaded;
  loaded.found = found_;
  loaded.version = version_;
  loaded.checksum = checksum_;
  FileVersion written;
  std::uint64_t writtenChecksum = 0;
  Status replaced = ReplaceReadFile(turn, path_, loaded, contents, patience, written,
                                    writtenChecksum, keptCopies_);
  if (replaced.ok()) {
    changed_ = false;
    found_ = true;
    version_ = written;
    checksum_ = writtenChecksum;
  }
  return replaced;
}

}  // namespace platform
