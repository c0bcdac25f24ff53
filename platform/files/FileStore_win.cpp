// Whole-file reads and atomic replacement with Win32 calls.
#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/FileStore.h"
#include "platform/files/HexNumber.h"
#include "platform/files/InPlaceRewrite.h"
#include "platform/files/TempFileName.h"
#include "platform/files/TurnWaits.h"
#include "platform/files/WindowsSwap.h"
#include "platform/win/WideText.h"

namespace platform {

namespace {

using files::OpenFile;

// The attributes a replacement carries over itself: Wine's ReplaceFileW keeps
// none of them, and MoveFileExW gives the file those of the new one.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring WidePath(std::string_view utf8) {
  std::wstring wide = win::Widen(utf8);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return wide;
}

std::string Reason(const char* what, DWORD error) {
  std::string text = what;
  wchar_t* message = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
      reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring detail = length > 0 && message != nullptr ? std::wstring(message, length) : L"";
  if (message != nullptr) LocalFree(message);
  while (!detail.empty() &&
         (detail.back() == L'\n' || detail.back() == L'\r' || detail.back() == L' ')) {
    detail.pop_back();
  }
  text +=
      " (error " + std::to_string(error) + (detail.empty() ? "" : ": " + win::Narrow(detail)) + ")";
  return text;
}

Status Failed(FailureCause cause, const char* what, DWORD error) {
  return Status::Failed(cause, Reason(what, error));
}

// What a refused write of the file's bytes means to the user.
FailureCause WriteCause(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FailureCause::DiskFull;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
      return FailureCause::InUse;
    // The read-only attribute is looked at before writing: what is left is this
    // user's permissions, or a write-protected medium.
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return FailureCause::AccessDenied;
    default:
      return FailureCause::Other;
  }
}

// What a refused new file beside the old one means.
FailureCause CreateCause(DWORD error) {
  switch (error) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
      return FailureCause::FolderMissing;
    case ERROR_ACCESS_DENIED:
      return FailureCause::FolderRefusesNewFiles;
    default:
      return WriteCause(error);
  }
}

// Refusals that an antivirus scanner, an indexer or a sync client holding the
// file for a moment gives; worth another try shortly.
bool MayPass(DWORD error) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_ACCESS_DENIED:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:  // with a backup name: both files keep their names
      return true;
    default:
      return false;
  }
}

// An open handle as the in-place rewrite uses it, closed with the object.
class HandleFile : public OpenFile {
 public:
  explicit HandleFile(HANDLE handle) : handle_(handle) {}
  // A handle whose close matters (one written to) is closed by Close() first,
  // and its result checked; at the end of a scope there is nothing to report.
  ~HandleFile() override { static_cast<void>(Close()); }
  HandleFile(const HandleFile&) = delete;
  HandleFile& operator=(const HandleFile&) = delete;

  HandleFile(HandleFile&& other) noexcept : handle_(other.Release()) {}

  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Release() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  HANDLE get() const { return handle_; }

  Status ReadAt(std::uint64_t offset, char* buffer, std::size_t size, std::size_t& got) override {
    OVERLAPPED at = At(offset);
    DWORD read = 0;
    const DWORD want = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    got = 0;
    if (!ReadFile(handle_, buffer, want, &read, &at)) {
      const DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF) return Status::Ok();
      return Failed(error == ERROR_LOCK_VIOLATION ? FailureCause::InUse : FailureCause::Unreadable,
                    "cannot read the file", error);
    }
    got = read;
    return Status::Ok();
  }

  Status WriteAt(std::uint64_t offset, std::string_view bytes, std::size_t& done) override {
    done = 0;
    while (done < bytes.size()) {
      const std::size_t left = bytes.size() - done;
      const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
      OVERLAPPED at = At(offset + done);
      DWORD written = 0;
      if (!WriteFile(handle_, bytes.data() + done, chunk, &written, &at)) {
        const DWORD error = GetLastError();
        return Failed(WriteCause(error), "cannot write the file", error);
      }
      done += written;
    }
    return Status::Ok();
  }

  Status Resize(std::uint64_t size) override {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (SetFileInformationByHandle(handle_, FileEndOfFileInfo, &end, sizeof end))
      return Status::Ok();
    const DWORD error = GetLastError();
    return Failed(WriteCause(error), "cannot set the length of the file", error);
  }

  Status Flush() override {
    if (FlushFileBuffers(handle_)) return Status::Ok();
    const DWORD error = GetLastError();
    return Failed(WriteCause(error), "cannot flush the file", error);
  }

  Status Close() {
    if (!ok()) return Status::Ok();
    const BOOL closed = CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    if (closed) return Status::Ok();
    const DWORD error = GetLastError();
    return Failed(WriteCause(error), "cannot close the file", error);
  }

  // Deleted when closed, by this handle (opened with DELETE access).
  bool DeleteOnClose() {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(handle_, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
  }

 private:
  static OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
  }

  HANDLE handle_;
};

std::wstring FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::wstring NameOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The full path of an open file as the system resolved it, links followed;
// empty when the system cannot tell.
std::wstring FinalPathOf(HANDLE handle) {
  std::wstring final(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                           VOLUME_NAME_DOS);
  if (length >= final.size()) {
    final.resize(length + 1);
    length = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                       VOLUME_NAME_DOS);
  }
  if (length == 0 || length >= final.size()) return {};
  final.resize(length);
  // The \\?\ prefix is not for the folder walks and messages below.
  if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + final.substr(8);
  if (final.rfind(L"\\\\?\\", 0) == 0) return final.substr(4);
  return final;
}

// The file a path names, as a full path (ReplaceFileW under Wine refuses
// relative ones), through symbolic links, with the letter case of the name as
// it is on the disk.
std::wstring TargetOf(const std::string& path) {
  std::wstring wide = WidePath(path);
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size > 0) {
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (length > 0 && length < size) wide.assign(full.data(), length);
  }
  HandleFile file(CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.ok()) return wide;
  const std::wstring final = FinalPathOf(file.get());
  if (!final.empty()) wide = final;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(wide.c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    FindClose(search);
    wide = FolderOf(wide) + L"\\" + entry.cFileName;
  }
  return wide;
}

constexpr auto kAnyCase = temp_name::LetterCase::Ignored;

// What is not a plain file, whatever its name: folders, links, junctions and
// other reparse points, devices.
constexpr DWORD kNotPlain =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

// Files of ours beside the file, by kind, with their full paths; names
// compared as Windows compares them.
template <typename Visit>
void ForEachOfOurs(const std::wstring& folder, const std::wstring& name, Visit visit) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((folder + L"\\" + name + L".rozazidi-*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((entry.dwFileAttributes & kNotPlain) != 0) continue;
    const temp_name::Kind kind = temp_name::KindOf(name, entry.cFileName, kAnyCase);
    if (kind != temp_name::Kind::None) visit(kind, folder + L"\\" + entry.cFileName);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

bool IdentityOf(HANDLE handle, files::FileIdentity& identity, DWORD& attributes) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) return false;
  identity = {information.dwVolumeSerialNumber,
              (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) |
                  information.nFileIndexLow};
  attributes = information.dwFileAttributes;
  return true;
}

// True when the open file is the one under path itself, not one reached
// through a link: under Wine a host's symbolic link shows as a plain file and
// is followed whatever the flags, but the file's final path gives it away.
bool UnderItsOwnName(HANDLE file, const std::wstring& path) {
  HandleFile folder(CreateFileW(FolderOf(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  const std::wstring folderPath = folder.ok() ? FinalPathOf(folder.get()) : L"";
  const std::wstring expected = folderPath + L"\\" + NameOf(path);
  const std::wstring final = FinalPathOf(file);
  return !folderPath.empty() &&
         CompareStringOrdinal(final.c_str(), static_cast<int>(final.size()), expected.c_str(),
                              static_cast<int>(expected.size()), TRUE) == CSTR_EQUAL;
}

// A plain file opened as itself (a link or junction is opened, never
// followed); closed at once when it is anything else. error is the system's
// reason when it could not be opened, 0 when it is not a plain file.
HandleFile OpenPlain(const std::wstring& path, DWORD access, DWORD share, DWORD& error) {
  // Looked at first, so that a folder or a link is never opened at all.
  const DWORD named = GetFileAttributesW(path.c_str());
  error = named == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
  if (named == INVALID_FILE_ATTRIBUTES || (named & kNotPlain) != 0)
    return HandleFile(INVALID_HANDLE_VALUE);
  HandleFile file(CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  error = file.ok() ? 0 : GetLastError();
  files::FileIdentity identity;
  DWORD attributes = 0;
  if (file.ok() && (GetFileType(file.get()) != FILE_TYPE_DISK ||
                    !IdentityOf(file.get(), identity, attributes) ||
                    (attributes & kNotPlain) != 0 || !UnderItsOwnName(file.get(), path))) {
    return HandleFile(INVALID_HANDLE_VALUE);
  }
  return file;
}

// Opened alone, for deleting or renaming by the handle: fails while any other
// process (a save in another session among them) has the file open.
HandleFile OpenAlone(const std::wstring& path, DWORD& error) {
  return OpenPlain(path, GENERIC_READ | DELETE, 0, error);
}

// Renames the open file (opened with DELETE access), never over another.
bool RenameOpen(HandleFile& file, const std::wstring& to) {
  std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = FALSE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
  std::copy(to.begin(), to.end(), rename->FileName);
  return SetFileInformationByHandle(file.get(), FileRenameInfo, rename,
                                    static_cast<DWORD>(buffer.size())) != 0;
}

// Temporary files of ours that no running save holds: those a crash left
// behind. Backups are recovery's: they may be the only copy of the old file.
void RemoveLeftovers(const std::wstring& folder, const std::wstring& name) {
  ForEachOfOurs(folder, name, [&](temp_name::Kind kind, const std::wstring& path) {
    if (kind != temp_name::Kind::Temporary && kind != temp_name::Kind::RollbackStaging) return;
    DWORD error = 0;
    HandleFile alone = OpenAlone(path, error);
    if (alone.ok()) static_cast<void>(alone.DeleteOnClose());
  });
}

// "<name>.rozazidi-saved-<date>-<time>" in folder, or with "-2", "-3"... when
// that name is taken.
std::wstring KeptCopyName(const std::wstring& folder, const std::wstring& name, int attempt) {
  return folder + L"\\" + name +
         win::Widen(temp_name::Saved("", std::time(nullptr)) +
                    (attempt > 1 ? "-" + std::to_string(attempt) : ""));
}

// Backups of ours (the old file of a swap a crash cut short): back under the
// name while it is empty; deleted when the file under the name holds the same
// bytes; else kept under a visible name, for they may be the only copy of the
// old file.
Status PutBackBackup(const std::wstring& target, std::vector<std::string>& kept) {
  const std::wstring folder = FolderOf(target);
  const std::wstring name = NameOf(target);
  std::vector<std::wstring> backups;
  ForEachOfOurs(folder, name, [&](temp_name::Kind kind, const std::wstring& path) {
    if (kind == temp_name::Kind::Backup) backups.push_back(path);
  });
  Status result;
  for (const std::wstring& path : backups) {
    DWORD error = 0;
    HandleFile backup = OpenAlone(path, error);
    if (!backup.ok()) continue;  // a save under way holds it, or it is not ours
    if (RenameOpen(backup, target)) continue;
    std::string old;
    std::string now;
    DWORD targetError = 0;
    HandleFile file = OpenPlain(target, GENERIC_READ, kShareAll, targetError);
    if (file.ok() && files::ReadAll(backup, old).ok() && files::ReadAll(file, now).ok() &&
        old == now) {
      static_cast<void>(backup.DeleteOnClose());
      continue;
    }
    bool renamed = false;
    std::wstring keptPath;
    for (int attempt = 1; attempt < 100 && !renamed; ++attempt) {
      keptPath = KeptCopyName(folder, name, attempt);
      renamed = RenameOpen(backup, keptPath);
    }
    if (!renamed) {
      result = Failed(FailureCause::Other, "cannot keep the old file of an interrupted save",
                      GetLastError());
      continue;
    }
    kept.push_back(win::Narrow(keptPath));
  }
  return result;
}

// This user's own folder of the program's (under %LOCALAPPDATA%), where the
// rollback copy of a file whose folder refuses new files is kept; made when
// `make` is set. Empty when there is none.
std::wstring UserStateFolder(bool make) {
  wchar_t base[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", base, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  const std::wstring folder = std::wstring(base, length) + L"\\rozaZIDI";
  if (make) CreateDirectoryW(folder.c_str(), nullptr);
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kNotPlain) != FILE_ATTRIBUTE_DIRECTORY)
    return {};
  return folder;
}

// The name a file's rollback copy takes there: the file's name and the
// checksum of its full path, letter case folded as Windows compares names.
std::wstring UserStateName(const std::wstring& target) {
  std::wstring folded = target;
  CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
  return NameOf(target) + L"." + win::Widen(hex::Digits(files::Checksum(win::Narrow(folded)), 16));
}

// "<name>.rozazidi-rollback" in folder: the name stays wide, only our own
// ASCII suffix is widened.
std::wstring RollbackPath(const std::wstring& folder, const std::wstring& name) {
  return folder + L"\\" + name + win::Widen(temp_name::Rollback(""));
}

class WinRollbackSlot : public files::RollbackSlot {
 public:
  // The copy is "<name>.rozazidi-rollback" in folder.
  WinRollbackSlot(const std::wstring& folder, const std::wstring& name)
      : path_(RollbackPath(folder, name)),
        name_(win::Narrow(NameOf(path_))) {}

  Status Create(std::unique_ptr<OpenFile>& copy) override {
    // Shared for reading only: no other save can take it for a leftover.
    auto file = std::make_unique<HandleFile>(
        CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file->ok()) {
      const DWORD error = GetLastError();
      if (error == ERROR_SHARING_VIOLATION)
        return Status::Failed(FailureCause::InUse, "another save of the file is under way");
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
          GetFileAttributesW(path_.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return Taken();
      }
      return Failed(CreateCause(error), "cannot make a rollback copy beside the file", error);
    }
    copy = std::move(file);
    return Status::Ok();
  }

  Status Remove(std::unique_ptr<OpenFile>& copy) override {
    auto* file = static_cast<HandleFile*>(copy.get());
    Status removed =
        file->DeleteOnClose()
            ? Status::Ok()
            : Failed(FailureCause::Other, "cannot remove the rollback copy", GetLastError());
    copy.reset();
    return removed;
  }

  std::string_view name() const override { return name_; }

 private:
  // The rollback name is taken: by another save under way (it holds its
  // copy), or by something that is not a copy of ours.
  Status Taken() const {
    DWORD error = 0;
    HandleFile other = OpenAlone(path_, error);
    if (!other.ok() && error == ERROR_SHARING_VIOLATION)
      return Status::Failed(FailureCause::InUse, "another save of the file is under way");
    return Status::Failed(FailureCause::NameTaken,
                          "something that is not a file of ours has the name the save needs",
                          win::Narrow(path_));
  }

  std::wstring path_;
  std::string name_;
};

Status RewriteWhereItIs(const std::wstring& target, const ContentSource& contents) {
  HandleFile file(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.ok()) {
    const DWORD error = GetLastError();
    return Failed(WriteCause(error), "cannot open the file for writing", error);
  }
  files::FileIdentity identity;
  DWORD attributes = 0;
  if (!IdentityOf(file.get(), identity, attributes)) {
    const DWORD error = GetLastError();
    return Failed(FailureCause::Other, "cannot tell which file it is", error);
  }
  WinRollbackSlot beside(FolderOf(target), NameOf(target));
  Status rewritten = files::RewriteInPlace(file, identity, beside, contents);
  if (rewritten.cause != FailureCause::FolderRefusesNewFiles) return rewritten;
  // A folder that lets the file be written but takes no new file: the copy
  // goes to this user's own folder, where the next start looks for it too.
  const std::wstring own = UserStateFolder(true);
  if (own.empty()) return rewritten;
  WinRollbackSlot inOwnFolder(own, UserStateName(target));
  return files::RewriteInPlace(file, identity, inOwnFolder, contents);
}

// The version of a file: its volume, id, length and last write.
FileVersion VersionOf(const BY_HANDLE_FILE_INFORMATION& information) {
  FileVersion version;
  version.volume = information.dwVolumeSerialNumber;
  version.id = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) |
               information.nFileIndexLow;
  version.size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) |
                 information.nFileSizeLow;
  version.lastWrite = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32) |
      information.ftLastWriteTime.dwLowDateTime);
  return version;
}

bool VersionOf(HANDLE file, FileVersion& version) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file, &information)) return false;
  version = VersionOf(information);
  return true;
}

// What a save must find under the name before it replaces it: the version it
// read, or no file. A save without one replaces whatever is there.
struct Expected {
  bool found = false;
  FileVersion version;
};

// The file under the name as it is now, opened for its attributes only, which
// no holder's sharing refuses.
struct UnderTheName {
  bool there = false;
  FileVersion version;
  DWORD names = 1;  // hard links
};

Status LookUnderTheName(const std::wstring& target, UnderTheName& now) {
  now = {};
  HandleFile file(CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.ok()) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Status::Ok();
    return Failed(FailureCause::Other, "cannot reach the file", error);
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file.get(), &information)) {
    const DWORD error = GetLastError();
    return Failed(FailureCause::Other, "cannot read the file's properties", error);
  }
  now.there = true;
  now.version = VersionOf(information);
  now.names = information.nNumberOfLinks;
  return Status::Ok();
}

// Whether the file found under the name is still the one that was read.
Status SameAsRead(const UnderTheName& now, const Expected* expected) {
  if (expected == nullptr) return Status::Ok();
  if (now.there == expected->found && (!now.there || now.version == expected->version))
    return Status::Ok();
  return Status::Failed(FailureCause::ChangedMeanwhile,
                        !now.there        ? "another program removed the file"
                        : expected->found ? "another program replaced or changed the file"
                                          : "another program made the file");
}

Status StillAsRead(const std::wstring& target, const Expected* expected) {
  if (expected == nullptr) return Status::Ok();
  UnderTheName now;
  Status looked = LookUnderTheName(target, now);
  return looked.ok() ? SameAsRead(now, expected) : looked;
}

}  // namespace

namespace files {

bool SystemReplace(const std::wstring& replaced, const std::wstring& replacement,
                   const std::wstring& backup, unsigned long& error) {
  if (ReplaceFileW(replaced.c_str(), replacement.c_str(), backup.c_str(),
                   REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    return true;
  }
  error = GetLastError();
  return false;
}

Status SwapIn(const std::wstring& target, const std::wstring& temp, bool existed, bool& again,
              const ReplaceCall& replace) {
  again = false;
  if (!existed) {
    // Never over a file that has appeared under the name meanwhile.
    if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return Status::Ok();
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
      return Status::Failed(FailureCause::ChangedMeanwhile, "another program made the file");
    again = MayPass(error);
    return Failed(WriteCause(error), "cannot put the new file in place", error);
  }
  // With a backup name, a failed replacement leaves both files under names we
  // know (without one, the old file may be left under a name of the system's).
  std::random_device seed;
  const std::wstring backup =
      FolderOf(target) + L"\\" +
      win::Widen(temp_name::MakeBackup(win::Narrow(NameOf(target)), seed()));
  unsigned long error = 0;
  if (replace(target, temp, backup, error)) {
    DeleteFileW(backup.c_str());
    return Status::Ok();
  }
  if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
    again = MayPass(error);
    return Failed(WriteCause(error), "cannot replace the file", error);
  }
  // The old file is the backup now and the name is free: the new one takes it,
  // or else the old one goes back.
  if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(backup.c_str());
    return Status::Ok();
  }
  const DWORD moveError = GetLastError();
  if (MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
    return Failed(WriteCause(moveError), "cannot put the new file in place", moveError);
  }
  Status lost = Failed(FailureCause::Other, "cannot put the new file in place", moveError);
  lost.detail += "; the old file waits as " + win::Narrow(NameOf(backup)) +
                 " and comes back at the next start";
  return lost;
}

}  // namespace files

FileRead ReadWholeFile(const std::string& path) {
  FileRead result;
  HandleFile file(CreateFileW(WidePath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.ok()) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      result.folderFound = error == ERROR_FILE_NOT_FOUND;
      return result;
    }
    result.status =
        Failed(error == ERROR_SHARING_VIOLATION ? FailureCause::InUse : FailureCause::Unreadable,
               "cannot open the file", error);
    result.found = true;
    return result;
  }
  result.found = true;
  // Taken before the bytes: a write while they are read makes the version stale.
  if (!VersionOf(file.get(), result.version)) {
    const DWORD error = GetLastError();
    result.status = Failed(FailureCause::Unreadable, "cannot read the file's properties", error);
    return result;
  }
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.get(), &size))
    result.bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  char buffer[65536];
  for (;;) {
    std::size_t got = 0;
    Status read = file.ReadAt(result.bytes.size(), buffer, sizeof buffer, got);
    if (!read.ok()) {
      result.status = read;
      result.bytes.clear();
      return result;
    }
    if (got == 0) break;
    result.bytes.append(buffer, got);
  }
  return result;
}

namespace {

// Recovery's view of the file and of one rollback copy of it, held alone.
class WinRecoverySite : public files::RecoverySite {
 public:
  WinRecoverySite(std::wstring target, std::wstring folder, std::wstring name, HandleFile& copy)
      : target_(std::move(target)), folder_(std::move(folder)), name_(std::move(name)),
        copy_(copy) {}

  Status OpenTarget(std::unique_ptr<OpenFile>& target, files::FileIdentity& identity,
                    bool& found) override {
    DWORD error = 0;
    HandleFile file = OpenPlain(target_, GENERIC_READ | GENERIC_WRITE, kShareAll, error);
    found = file.ok();
    if (!found) {
      if (error == 0 || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return Status::Ok();
      return Failed(WriteCause(error), "cannot open the file", error);
    }
    DWORD attributes = 0;
    IdentityOf(file.get(), identity, attributes);
    target = std::make_unique<HandleFile>(file.Release());
    return Status::Ok();
  }

  Status RemoveCopy() override {
    if (!copy_.DeleteOnClose()) {
      return Failed(FailureCause::Other, "cannot remove the rollback copy of an interrupted save",
                    GetLastError());
    }
    return copy_.Close();
  }

  Status KeepVisibly(std::string_view bytes, std::string& path) override {
    HANDLE created = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    for (int attempt = 1; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
      const std::wstring name = KeptCopyName(folder_, name_, attempt);
      created = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
      error = GetLastError();
      path = win::Narrow(name);
      if (created == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS) break;
    }
    if (created == INVALID_HANDLE_VALUE)
      return Failed(CreateCause(error), "cannot keep the old contents beside the file", error);
    HandleFile kept(created);
    std::size_t done = 0;
    Status wrote = kept.WriteAt(0, bytes, done);
    if (wrote.ok()) wrote = kept.Flush();
    if (!wrote.ok()) static_cast<void>(kept.DeleteOnClose());
    return wrote;
  }

  std::string CopyPath() const override {
    return win::Narrow(RollbackPath(folder_, name_));
  }

 private:
  std::wstring target_;
  std::wstring folder_;
  std::wstring name_;
  HandleFile& copy_;
};

// Undoes a save of the file at target that a crash cut short, from the
// rollback copy "<name>.rozazidi-rollback" in folder, if there is one of ours.
Status RecoverFrom(const std::wstring& target, const std::wstring& folder,
                   const std::wstring& name, std::vector<std::string>& kept) {
  const std::wstring rollback = RollbackPath(folder, name);
  DWORD error = 0;
  HandleFile copy = OpenAlone(rollback, error);
  if (!copy.ok()) {
    // Nothing there, or something not ours (a folder, a link): left alone.
    if (error == 0 || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      return Status::Ok();
    if (error == ERROR_SHARING_VIOLATION) {
      return Status::Failed(FailureCause::InUse, "another save of the file is under way",
                            win::Narrow(rollback));
    }
    Status failure = Failed(FailureCause::RollbackUnreadable,
                            "cannot open the rollback copy of an interrupted save", error);
    failure.file = win::Narrow(rollback);
    return failure;
  }
  WinRecoverySite site(target, folder, name, copy);
  Status recovered = files::RecoverFromRollback(copy, site, kept);
  if (!recovered.ok() && recovered.cause != FailureCause::RollbackUnreadable)
    recovered.detail = "an interrupted save could not be undone: " + recovered.detail;
  return recovered;
}

// Undoes what a crash left of a save: our backups first, then the rollback
// copy beside the file and the one in this user's own folder.
Status Recover(const std::wstring& target, std::vector<std::string>& kept) {
  Status recovered = PutBackBackup(target, kept);
  if (recovered.ok()) recovered = RecoverFrom(target, FolderOf(target), NameOf(target), kept);
  const std::wstring own = UserStateFolder(false);
  if (recovered.ok() && !own.empty())
    recovered = RecoverFrom(target, own, UserStateName(target), kept);
  return recovered;
}

Status RewriteReadFile(const std::wstring& target, const ContentSource& contents,
                       const Expected* expected, FileVersion* written) {
  Status rewritten = StillAsRead(target, expected);
  if (rewritten.ok()) rewritten = RewriteWhereItIs(target, contents);
  if (rewritten.ok() && written != nullptr) {
    HandleFile file(CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.ok()) VersionOf(file.get(), *written);
  }
  return rewritten;
}

// ReplaceFileW promises nothing of the new name's durability: the file under
// the name is flushed before success is reported.
Status FlushReplaced(const std::wstring& target, Patience& patience, FileVersion* written) {
  const auto open = [&] {
    return CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE opened = open();
  // A scanner that opened the new file at once lets go of it soon.
  while (opened == INVALID_HANDLE_VALUE && MayPass(GetLastError()) && patience.Wait())
    opened = open();
  HandleFile file(opened);
  Status flushed;
  if (!file.ok()) {
    const DWORD error = GetLastError();
    flushed = Failed(WriteCause(error), "cannot open the file to flush it", error);
  } else {
    flushed = file.Flush();
    if (flushed.ok() && written != nullptr) VersionOf(file.get(), *written);
    if (flushed.ok()) flushed = file.Close();
  }
  if (!flushed.ok()) flushed.detail = "the file is replaced, but " + flushed.detail;
  return flushed;
}

// One save, once a save cut short is undone; the caller then clears what
// earlier crashes left. With `expected`, only over the file that was read.
Status Save(const std::wstring& target, const ContentSource& contents, const Expected* expected,
            Patience& patience, FileVersion* written) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool existed = attributes != INVALID_FILE_ATTRIBUTES;
  if (existed) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      return Status::Failed(FailureCause::Other, "the path is a folder");
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
      return Status::Failed(FailureCause::ReadOnly, "the file is read-only");
  } else {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND)
      return Failed(CreateCause(error), "cannot reach the file", error);
  }
  // Nothing is written for a file that is no longer the one read.
  UnderTheName now;
  Status same = LookUnderTheName(target, now);
  if (same.ok()) same = SameAsRead(now, expected);
  if (!same.ok()) return same;
  // Other names of the file must see the new contents too.
  if (existed && now.names > 1) return RewriteReadFile(target, contents, nullptr, written);

  const std::wstring folder = FolderOf(target);
  const std::wstring name = NameOf(target);
  std::random_device seed;
  std::wstring temp;
  HANDLE created = INVALID_HANDLE_VALUE;
  DWORD error = 0;
  for (int attempt = 0; attempt < 16 && created == INVALID_HANDLE_VALUE; ++attempt) {
    temp = folder + L"\\" + win::Widen(temp_name::Make(win::Narrow(name), seed()));
    created = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    error = GetLastError();
    if (created == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS) break;
  }
  if (created == INVALID_HANDLE_VALUE) {
    // The file itself may still be writable (write access to it, not to its folder).
    if (existed && CreateCause(error) == FailureCause::FolderRefusesNewFiles)
      return RewriteReadFile(target, contents, expected, written);
    return Failed(CreateCause(error), "cannot create a file in the folder", error);
  }
  HandleFile file(created);
  const auto dropTemp = [&] {
    if (GetFileAttributesW(temp.c_str()) != INVALID_FILE_ATTRIBUTES) {
      SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(temp.c_str());
    }
  };
  auto fail = [&](Status failure) {
    static_cast<void>(file.Close());  // the failure is the one to report
    dropTemp();
    return failure;
  };
  std::uint64_t length = 0;
  Status wrote = files::WritePieces(file, contents, length);
  if (!wrote.ok()) return fail(wrote);
  Status flushed = file.Flush();
  if (!flushed.ok()) return fail(flushed);
  Status closed = file.Close();
  if (!closed.ok()) return fail(closed);
  const DWORD kept = existed ? attributes & kKeptAttributes : 0;
  if (kept != 0) SetFileAttributesW(temp.c_str(), kept);

  // Checked again right before each try: the window left is the time between
  // this check and ReplaceFileW (or MoveFileExW) taking the name.
  bool again = false;
  Status swapped;
  do {
    swapped = StillAsRead(target, expected);
    if (!swapped.ok()) {
      again = false;
      break;
    }
    swapped = files::SwapIn(target, temp, existed, again);
  } while (again && patience.Wait());
  if (!swapped.ok()) {
    dropTemp();
    // Still refused after the second of retries: a holder that lets the file
    // be written but not swapped (the client keeping it open, say).
    if (again && existed) return RewriteReadFile(target, contents, expected, written);
    return swapped;
  }
  if (kept != 0) {
    const DWORD now = GetFileAttributesW(target.c_str());
    if (now != INVALID_FILE_ATTRIBUTES && (now & kept) != kept)
      SetFileAttributesW(target.c_str(), now | kept);
  }
  return FlushReplaced(target, patience, written);
}

}  // namespace

Status RecoverInterruptedSave(const std::string& path, std::vector<std::string>& keptCopies) {
  return Recover(TargetOf(path), keptCopies);
}

Status ReplaceFileAtomically(const std::string& path, const ContentSource& contents) {
  FileTurn turn;
  Status saved = FileTurn::Take(path, turn);
  if (!saved.ok()) return saved;
  const std::wstring target = TargetOf(path);
  // Kept visibly beside the file, and not named to anyone: a save whose user
  // must be told goes through ProfileFile::Update, which hands them back.
  std::vector<std::string> kept;
  saved = Recover(target, kept);
  Patience patience;
  if (saved.ok()) saved = Save(target, contents, nullptr, patience, nullptr);
  if (saved.ok()) RemoveLeftovers(FolderOf(target), NameOf(target));
  return saved;
}

Status ReplaceReadFile(const FileTurn& /*held by the caller*/, const std::string& path,
                       const FileRead& read, const ContentSource& contents, Patience& patience,
                       FileVersion& written) {
  if (!read.status.ok()) return read.status;
  const std::wstring target = TargetOf(path);
  const Expected expected{read.found, read.version};
  Status saved = Save(target, contents, &expected, patience, &written);
  if (saved.ok()) RemoveLeftovers(FolderOf(target), NameOf(target));
  return saved;
}

namespace {

// The lock of a turn: a named mutex, owned by this thread until it is let go.
class MutexLock : public FileTurn::Lock {
 public:
  explicit MutexLock(HANDLE mutex) : mutex_(mutex) {}
  ~MutexLock() override {
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  HANDLE mutex_;
};

// The mutex's name: the same for every name Windows takes for the same file
// (the folder's final path, so that short names and links in the path do not
// count, whether or not the file exists yet; letter case folded, as file names
// compare), in the global namespace so that copies in other sessions see it
// too; hashed, since a path may be longer than an object's name may.
std::wstring TurnName(const std::string& path) {
  const std::wstring wide = WidePath(path);
  std::wstring full(MAX_PATH, L'\0');
  DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length);
    length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  full = length > 0 && length < full.size() ? full.substr(0, length) : wide;
  std::wstring folder = FolderOf(full);
  if (!folder.empty() && folder.back() == L':') folder += L'\\';  // a drive's root
  std::wstring folded = TargetOf(win::Narrow(folder)) + L"\\" + NameOf(full);
  if (!folded.empty()) CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (wchar_t c : folded) {
    hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
  }
  wchar_t digits[17];
  for (int i = 15; i >= 0; --i, hash >>= 4) digits[i] = L"0123456789abcdef"[hash & 15];
  digits[16] = L'\0';
  return std::wstring(L"Global\\rozaZIDI-save-") + digits;
}

// Everyone may wait for the mutex and let it go, so that a copy started by
// another user (in another session) takes its turn too. Made once, kept for
// the life of the process.
PSECURITY_DESCRIPTOR EveryoneMayTakeTurns() {
  static const PSECURITY_DESCRIPTOR descriptor = [] {
    PSECURITY_DESCRIPTOR made = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;0x00100001;;;WD)",
                                                              SDDL_REVISION_1, &made, nullptr)) {
      made = nullptr;  // then the system's default: this user's copies only
    }
    return made;
  }();
  return descriptor;
}

HANDLE OpenTurnMutex(const std::wstring& name) {
  SECURITY_ATTRIBUTES security{sizeof security, EveryoneMayTakeTurns(), FALSE};
  HANDLE mutex = CreateMutexW(security.lpSecurityDescriptor != nullptr ? &security : nullptr,
                              FALSE, name.c_str());
  if (mutex == nullptr && GetLastError() == ERROR_ACCESS_DENIED)
    mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name.c_str());
  return mutex;
}

}  // namespace

Status FileTurn::Take(const std::string& path, FileTurn& turn, int waitMilliseconds) {
  turn.lock_.reset();
  HANDLE mutex = OpenTurnMutex(TurnName(path));
  if (mutex == nullptr)
    return Failed(FailureCause::Other, "cannot take the turn at the file", GetLastError());
  // An abandoned mutex is a copy that died during its turn: recovery, which
  // comes first in every turn, undoes what it left.
  DWORD waited = WaitForSingleObject(mutex, 0);
  if (waited == WAIT_TIMEOUT) {
    const TurnWait waiting;
    waited = WaitForSingleObject(mutex, static_cast<DWORD>(waitMilliseconds));
  }
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
    turn.lock_ = std::make_unique<MutexLock>(mutex);
    return Status::Ok();
  }
  const DWORD error = GetLastError();
  CloseHandle(mutex);
  if (waited == WAIT_TIMEOUT)
    return Status::Failed(FailureCause::InUse, "another copy of the program keeps saving the file");
  return Failed(FailureCause::Other, "cannot take the turn at the file", error);
}

}  // namespace platform
