// Whole-file reads and atomic replacement with Win32 calls.
#include <windows.h>
#include <sddl.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "platform/files/FileStore.h"
#include "platform/files/InPlaceRewrite.h"
#include "platform/files/TempFileName.h"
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
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return FailureCause::ReadOnly;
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

  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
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
  std::wstring final(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(file.get(), final.data(),
                                           static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
  if (length >= final.size()) {
    final.resize(length + 1);
    length = GetFinalPathNameByHandleW(file.get(), final.data(), static_cast<DWORD>(final.size()),
                                       VOLUME_NAME_DOS);
  }
  if (length > 0 && length < final.size()) {
    final.resize(length);
    // The \\?\ prefix is not for the folder walks and messages below.
    if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) {
      final = L"\\\\" + final.substr(8);
    } else if (final.rfind(L"\\\\?\\", 0) == 0) {
      final = final.substr(4);
    }
    wide = final;
  }
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(wide.c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    FindClose(search);
    wide = FolderOf(wide) + L"\\" + entry.cFileName;
  }
  return wide;
}

// Files of ours beside the file that match, with their full paths.
template <typename Visit>
void ForEachOfOurs(const std::wstring& folder, const std::wstring& name, Visit visit) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((folder + L"\\" + name + L".rozazidi-*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    visit(win::Narrow(entry.cFileName), folder + L"\\" + entry.cFileName);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

// Opened alone, for deleting: fails while any other process (a save in
// another session among them) has the file open.
HandleFile OpenAlone(const std::wstring& path, DWORD flags = 0) {
  return HandleFile(CreateFileW(path.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | flags, nullptr));
}

// Temporary files and backups of ours that no running save holds: those a
// crash left behind.
void RemoveLeftovers(const std::wstring& folder, const std::wstring& name) {
  const std::string utf8Name = win::Narrow(name);
  ForEachOfOurs(folder, name, [&](const std::string& entry, const std::wstring& path) {
    if (!temp_name::IsOurs(utf8Name, entry) && !temp_name::IsBackup(utf8Name, entry)) return;
    HandleFile alone = OpenAlone(path, FILE_FLAG_DELETE_ON_CLOSE);
  });
}

// The old file of a swap that a crash cut short between its two renames,
// back under its name.
Status PutBackBackup(const std::wstring& target) {
  if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES ||
      GetLastError() != ERROR_FILE_NOT_FOUND) {
    return Status::Ok();
  }
  const std::wstring name = NameOf(target);
  const std::string utf8Name = win::Narrow(name);
  Status result;
  ForEachOfOurs(FolderOf(target), name, [&](const std::string& entry, const std::wstring& path) {
    if (!temp_name::IsBackup(utf8Name, entry) ||
        GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES)
      return;
    if (!OpenAlone(path).ok()) return;  // a save under way holds it
    if (!MoveFileExW(path.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
      result = Failed(FailureCause::Other, "cannot put back the file of an interrupted save",
                      GetLastError());
    }
  });
  return result;
}

class WinRollbackSlot : public files::RollbackSlot {
 public:
  explicit WinRollbackSlot(const std::wstring& target)
      : path_(FolderOf(target) + L"\\" +
              win::Widen(temp_name::Rollback(win::Narrow(NameOf(target))))),
        name_(win::Narrow(NameOf(path_))) {}

  Status Create(std::unique_ptr<OpenFile>& copy) override {
    // Shared for reading only: no other save can take it for a leftover.
    auto file = std::make_unique<HandleFile>(
        CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file->ok()) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
          error == ERROR_SHARING_VIOLATION) {
        return Status::Failed(FailureCause::InUse, "another save of the file is under way");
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
  WinRollbackSlot slot(target);
  return files::RewriteInPlace(file, slot, contents);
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
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return result;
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

// Undoes a save cut short: our backup back under a name a swap left empty,
// a whole rollback copy back into the file.
Status Recover(const std::wstring& target) {
  Status backup = PutBackBackup(target);
  if (!backup.ok()) return backup;
  WinRollbackSlot slot(target);
  const std::wstring rollback = FolderOf(target) + L"\\" + win::Widen(std::string(slot.name()));
  HandleFile copy = OpenAlone(rollback);
  if (!copy.ok()) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Status::Ok();
    if (error == ERROR_SHARING_VIOLATION) {
      return Status::Failed(FailureCause::InUse, "another save of the file is under way");
    }
    return Failed(FailureCause::Unreadable, "cannot open the rollback copy of an interrupted save",
                  error);
  }
  Status restored = files::RestoreFromRollback(copy, [&](std::unique_ptr<OpenFile>& into) {
    auto file = std::make_unique<HandleFile>(
        CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file->ok()) {
      const DWORD error = GetLastError();
      return Failed(WriteCause(error), "cannot open the file", error);
    }
    into = std::move(file);
    return Status::Ok();
  });
  if (!restored.ok()) {
    restored.detail = "an interrupted save could not be undone: " + restored.detail;
    return restored;
  }
  if (!copy.DeleteOnClose()) {
    return Failed(FailureCause::Other, "cannot remove the rollback copy of an interrupted save",
                  GetLastError());
  }
  return Status::Ok();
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
  if (created == INVALID_HANDLE_VALUE)
    return Failed(CreateCause(error), "cannot create a file in the folder", error);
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

Status RecoverInterruptedSave(const std::string& path) { return Recover(TargetOf(path)); }

Status ReplaceFileAtomically(const std::string& path, const ContentSource& contents) {
  FileTurn turn;
  Status saved = FileTurn::Take(path, turn);
  if (!saved.ok()) return saved;
  const std::wstring target = TargetOf(path);
  saved = Recover(target);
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
  Status saved = Recover(target);
  const Expected expected{read.found, read.version};
  if (saved.ok()) saved = Save(target, contents, &expected, patience, &written);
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

Status FileTurn::Take(const std::string& path, FileTurn& turn) {
  turn.lock_.reset();
  HANDLE mutex = OpenTurnMutex(TurnName(path));
  if (mutex == nullptr)
    return Failed(FailureCause::Other, "cannot take the turn at the file", GetLastError());
  // An abandoned mutex is a copy that died during its turn: recovery, which
  // comes first in every turn, undoes what it left.
  const DWORD waited = WaitForSingleObject(mutex, static_cast<DWORD>(kTurnWaitMilliseconds));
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
