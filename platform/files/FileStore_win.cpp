// The file primitives (FileSystem.h) with Win32 calls; the procedure that uses
// them is SaveProcedure.cpp. And this copy's turn at a file.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/FileStore.h"
#include "platform/files/FileSystem.h"
#include "platform/files/InPlaceRewrite.h"
#include "platform/files/TempFileName.h"
#include "platform/files/TurnWaits.h"
#include "platform/win/WideText.h"

namespace platform {

namespace {

using files::Access;
using files::Looked;
using files::OpenFile;

// The attributes a replacement carries over itself: a rename gives the name
// the new file's own.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// How the program holds the user's file while it reads or looks at it: no
// other program may delete or rename it meanwhile (it tries again), for a
// file deleted while a handle is open is deleted for good only when that
// handle closes, and under Wine that takes whatever file has the name by then.
constexpr DWORD kShareNoDelete = FILE_SHARE_READ | FILE_SHARE_WRITE;

// A handle to look at a file (or folder) by, held as above. Never one for
// its attributes only, which a holder's sharing would not refuse: under Wine a
// file deleted by another program while such a handle is open, then renamed
// by us, takes the file made anew under its old name with it when the handle
// closes.
HANDLE OpenToLook(const std::wstring& path, DWORD flags) {
  return CreateFileW(path.c_str(), GENERIC_READ, kShareNoDelete, nullptr, OPEN_EXISTING, flags,
                     nullptr);
}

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

// A name a move, a link or a new file needs is taken by a file already there.
bool NameTaken(DWORD error) { return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS; }

// Refusals that an antivirus scanner, an indexer or a sync client holding the
// file for a moment gives; worth another try shortly.
bool MayPass(DWORD error) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_ACCESS_DENIED:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return true;
    default:
      return false;
  }
}

// A SID as text ("S-1-5-21-..."), empty when the system cannot give it.
std::string SidText(PSID sid) {
  wchar_t* text = nullptr;
  if (sid == nullptr || !ConvertSidToStringSidW(sid, &text)) return {};
  std::string narrow = win::Narrow(text);
  LocalFree(text);
  return narrow;
}

bool RenameOpen(HANDLE file, const std::wstring& to);

// The version of a file: its volume, id, length, last write and last change.
bool VersionOf(HANDLE file, FileVersion& version) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file, &information)) return false;
  version.volume = information.dwVolumeSerialNumber;
  version.id = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) |
               information.nFileIndexLow;
  version.size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) |
                 information.nFileSizeLow;
  version.lastWrite = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32) |
      information.ftLastWriteTime.dwLowDateTime);
  FILE_BASIC_INFO basic{};
  version.changeTime =
      GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)
          ? basic.ChangeTime.QuadPart
          : 0;
  return true;
}

// An open handle and the name it was opened by, closed with the object.
class HandleFile : public files::PlainFile {
 public:
  explicit HandleFile(HANDLE handle, std::wstring path = {})
      : handle_(handle), path_(std::move(path)) {}
  // A handle whose close matters (one written to) is closed by Close() first,
  // and its result checked; at the end of a scope there is nothing to report.
  ~HandleFile() override { static_cast<void>(Close()); }
  HandleFile(const HandleFile&) = delete;
  HandleFile& operator=(const HandleFile&) = delete;

  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  const std::wstring& path() const { return path_; }
  const files::FileIdentity& identity() const { return identity_; }
  // Which file it is, kept for when the handle is closed.
  void RememberIdentity() {
    FileVersion version;
    if (ok() && VersionOf(handle_, version)) identity_ = {version.volume, version.id};
  }
  void Renamed(std::wstring path) { path_ = std::move(path); }
  DWORD attributesToKeep = 0;  // given to the file once it has the name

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

  Status Version(FileVersion& version) override {
    if (ok()) {
      if (VersionOf(handle_, version)) return Status::Ok();
      const DWORD error = GetLastError();
      return Failed(FailureCause::Other, "cannot read the file's properties", error);
    }
    HandleFile named(OpenToLook(path_, FILE_FLAG_BACKUP_SEMANTICS), path_);
    if (!named.ok()) {
      const DWORD error = GetLastError();
      return Failed(FailureCause::Other, "cannot reach the file", error);
    }
    return named.Version(version);
  }

  Status Owner(std::string& owner) override {
    PSID sid = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error = GetSecurityInfo(handle_, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &sid,
                                        nullptr, nullptr, nullptr, &descriptor);
    if (error != ERROR_SUCCESS) return Failed(FailureCause::Other, "cannot tell the owner", error);
    owner = SidText(sid);
    LocalFree(descriptor);
    return Status::Ok();
  }

  Status Delete() override {
    if (ok()) {
      FILE_DISPOSITION_INFO disposition{TRUE};
      if (SetFileInformationByHandle(handle_, FileDispositionInfo, &disposition,
                                     sizeof disposition)) {
        return Close();
      }
    }
    static_cast<void>(Close());
    SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileW(path_.c_str())) return Status::Ok();
    const DWORD error = GetLastError();
    return Failed(FailureCause::Other, "cannot remove the file", error);
  }

  Status RenameTo(const std::string& to) override {
    const std::wstring wide = win::Widen(to);
    const bool renamed = ok() ? RenameOpen(handle_, wide)
                              : MoveFileExW(path_.c_str(), wide.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    if (!renamed) {
      const DWORD error = GetLastError();
      return Failed(NameTaken(error) ? FailureCause::NameTaken : WriteCause(error),
                    "cannot rename the file", error);
    }
    path_ = wide;
    return Status::Ok();
  }

  Status Close() override {
    if (!ok()) return Status::Ok();
    const BOOL closed = CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    if (closed) return Status::Ok();
    const DWORD error = GetLastError();
    return Failed(WriteCause(error), "cannot close the file", error);
  }

 private:
  static OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
  }

  HANDLE handle_;
  std::wstring path_;
  files::FileIdentity identity_;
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

// The file a path names, as a full path, through symbolic links, with the
// letter case of the name as it is on the disk.
std::wstring TargetOf(const std::string& path) {
  std::wstring wide = WidePath(path);
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size > 0) {
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (length > 0 && length < size) wide.assign(full.data(), length);
  }
  HandleFile file(OpenToLook(wide, FILE_FLAG_BACKUP_SEMANTICS));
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

// Renames the open file (opened with DELETE access), never over another.
bool RenameOpen(HANDLE file, const std::wstring& to) {
  std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = FALSE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
  std::copy(to.begin(), to.end(), rename->FileName);
  return SetFileInformationByHandle(file, FileRenameInfo, rename,
                                    static_cast<DWORD>(buffer.size())) != 0;
}

// A plain file opened as itself (a link or junction is opened, never
// followed); closed at once when it is anything else. error is the system's
// reason when it could not be opened, 0 when it is not a plain file.
std::unique_ptr<HandleFile> OpenPlain(const std::wstring& path, DWORD access, DWORD share,
                                      DWORD& error) {
  // Looked at first, so that a folder or a link is never opened at all.
  const DWORD named = GetFileAttributesW(path.c_str());
  error = named == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
  if (named == INVALID_FILE_ATTRIBUTES || (named & kNotPlain) != 0) return nullptr;
  auto file = std::make_unique<HandleFile>(
      CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr),
      path);
  error = file->ok() ? 0 : GetLastError();
  if (!file->ok()) return nullptr;
  files::FileIdentity identity;
  DWORD attributes = 0;
  if (GetFileType(file->get()) != FILE_TYPE_DISK ||
      !IdentityOf(file->get(), identity, attributes) || (attributes & kNotPlain) != 0 ||
      !UnderItsOwnName(file->get(), path)) {
    return nullptr;
  }
  return file;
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
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr),
        path_);
    if (!file->ok()) {
      const DWORD error = GetLastError();
      if (error == ERROR_SHARING_VIOLATION)
        return Status::Failed(FailureCause::InUse, "another save of the file is under way");
      if (NameTaken(error) || GetFileAttributesW(path_.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return Taken();
      }
      return Failed(CreateCause(error), "cannot make a rollback copy beside the file", error);
    }
    copy = std::move(file);
    return Status::Ok();
  }

  Status Remove(std::unique_ptr<OpenFile>& copy) override {
    Status removed = static_cast<HandleFile*>(copy.get())->Delete();
    copy.reset();
    if (!removed.ok()) removed.detail = "cannot remove the rollback copy: " + removed.detail;
    return removed;
  }

  std::string_view name() const override { return name_; }

 private:
  // The rollback name is taken: by another save under way (it holds its
  // copy), or by something that is not a copy of ours.
  Status Taken() const {
    DWORD error = 0;
    const auto other = OpenPlain(path_, GENERIC_READ | DELETE, 0, error);
    if (!other && error == ERROR_SHARING_VIOLATION)
      return Status::Failed(FailureCause::InUse, "another save of the file is under way");
    return Status::Failed(FailureCause::NameTaken,
                          "something that is not a file of ours has the name the save needs",
                          win::Narrow(path_));
  }

  std::wstring path_;
  std::string name_;
};

}  // namespace


namespace {

// Renames from to to, never over another file; false with the system's error.
bool SystemMove(const std::wstring& from, const std::wstring& to, DWORD& error) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
  error = GetLastError();
  return false;
}

// The same for a file of ours taking a name another program may take at the
// same moment: a second name made (which fails at once when the name is
// taken), then ours goes; a rename where the file system makes no second name.
// (Wine's rename that refuses to replace looks, then renames: a file made in
// between is replaced.)
bool SystemPlace(const std::wstring& from, const std::wstring& to, DWORD& error) {
  if (CreateHardLinkW(to.c_str(), from.c_str(), nullptr)) {
    // A name of ours left behind is a leftover the next save removes.
    DeleteFileW(from.c_str());
    return true;
  }
  error = GetLastError();
  if (NameTaken(error)) return false;
  return SystemMove(from, to, error);
}

std::string FolderOfNarrow(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string NameOfNarrow(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CurrentUserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<char> buffer(size);
  std::string sid;
  if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
    sid = SidText(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
  CloseHandle(token);
  return sid;
}

class WinFileSystem : public files::FileSystem {
 public:
  Status Resolve(const std::string& programPath, std::string& path) override {
    path = win::Narrow(TargetOf(programPath));
    return Status::Ok();
  }
  std::string FolderOf(const std::string& path) override { return FolderOfNarrow(path); }
  std::string NameOf(const std::string& path) override { return NameOfNarrow(path); }
  std::string Join(const std::string& folder, const std::string& name) override {
    return folder + "\\" + name;
  }

  Status Look(const std::string& path, Looked& looked) override {
    looked = {};
    const std::wstring wide = win::Widen(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND) return Status::Ok();
      if (error == ERROR_PATH_NOT_FOUND)
        return Failed(FailureCause::FolderMissing, "cannot reach the file", error);
      return Failed(CreateCause(error), "cannot reach the file", error);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      looked.kind = Looked::Kind::Folder;
      return Status::Ok();
    }
    HandleFile file(OpenToLook(wide, FILE_FLAG_BACKUP_SEMANTICS), wide);
    if (!file.ok()) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND) return Status::Ok();
      return Failed(error == ERROR_SHARING_VIOLATION ? FailureCause::InUse : FailureCause::Other,
                    "cannot reach the file", error);
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.get(), &information) || !VersionOf(file.get(), looked.version)) {
      const DWORD error = GetLastError();
      return Failed(FailureCause::Other, "cannot read the file's properties", error);
    }
    looked.kind = GetFileType(file.get()) == FILE_TYPE_DISK && (attributes & kNotPlain) == 0
                      ? Looked::Kind::Plain
                      : Looked::Kind::Other;
    looked.links = information.nNumberOfLinks;
    looked.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    return Status::Ok();
  }

  // The read-only attribute is looked at before; what is left is found by the write.
  Status MayWrite(const std::string& /*path*/) override { return Status::Ok(); }

  Status Open(const std::string& path, Access how, std::unique_ptr<files::PlainFile>& file,
              bool& found) override {
    file.reset();
    found = false;
    DWORD access = GENERIC_READ;
    DWORD share = kShareNoDelete;
    switch (how) {
      case Access::Read:
        break;
      case Access::ReadWrite:
        access |= GENERIC_WRITE;
        break;
      case Access::ReadWriteAlone:
        access |= GENERIC_WRITE;
        share = FILE_SHARE_READ;
        break;
      case Access::Ours:
        access |= DELETE;
        share = 0;
        break;
      case Access::Held:
        access |= DELETE;
        share = FILE_SHARE_READ;
        break;
    }
    DWORD error = 0;
    std::unique_ptr<HandleFile> opened = OpenPlain(win::Widen(path), access, share, error);
    if (!opened) {
      if (error == 0 || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return Status::Ok();
      if (error == ERROR_SHARING_VIOLATION)
        return Failed(FailureCause::InUse, "another program holds the file", error);
      return Failed(how == Access::Read ? FailureCause::Unreadable : WriteCause(error),
                    "cannot open the file", error);
    }
    found = true;
    file = std::move(opened);
    return Status::Ok();
  }

  Status CreateNew(const std::string& path, std::unique_ptr<files::PlainFile>& file,
                   bool& exists) override {
    file.reset();
    const std::wstring wide = win::Widen(path);
    auto made = std::make_unique<HandleFile>(
        CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE | WRITE_DAC, 0, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr),
        wide);
    const DWORD error = made->ok() ? 0 : GetLastError();
    exists = NameTaken(error);
    if (exists) return Status::Ok();
    if (!made->ok()) return Failed(CreateCause(error), "cannot make a file in the folder", error);
    file = std::move(made);
    return Status::Ok();
  }

  // The old file's access list and creation time given to the new one; its
  // attributes once the new file has the name. A file of another owner, which
  // a new file of this user's would not keep, is rewritten in place (allKept
  // false). Alternate data streams are not carried over.
  Status GiveProperties(const std::string& from, const Looked& /*old*/, files::PlainFile& to,
                        bool& allKept) override {
    allKept = true;
    auto& made = static_cast<HandleFile&>(to);
    const std::wstring wide = win::Widen(from);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) made.attributesToKeep = attributes & kKeptAttributes;
    HandleFile old(OpenToLook(wide, 0), wide);
    if (!old.ok()) {
      const DWORD error = GetLastError();
      return Failed(FailureCause::Other, "cannot look at the file", error);
    }
    std::string owner;
    if (old.Owner(owner).ok() && !owner.empty() && owner != CurrentUserSid()) allKept = false;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(old.get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                        &dacl, nullptr, &descriptor) == ERROR_SUCCESS) {
      SECURITY_DESCRIPTOR_CONTROL control = 0;
      DWORD revision = 0;
      GetSecurityDescriptorControl(descriptor, &control, &revision);
      const SECURITY_INFORMATION which =
          DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) != 0
                                           ? PROTECTED_DACL_SECURITY_INFORMATION
                                           : UNPROTECTED_DACL_SECURITY_INFORMATION);
      if (SetSecurityInfo(made.get(), SE_FILE_OBJECT, which, nullptr, nullptr, dacl, nullptr) !=
          ERROR_SUCCESS) {
        allKept = false;
      }
      LocalFree(descriptor);
    }
    FILETIME created{};
    if (GetFileTime(old.get(), &created, nullptr, nullptr))
      SetFileTime(made.get(), &created, nullptr, nullptr);
    return Status::Ok();
  }

  Status GiveNewFileProperties(files::PlainFile& /*to*/) override { return Status::Ok(); }

  // A second name first (which fails at once when the name is taken), then
  // the made name goes: never over a file that has appeared meanwhile. The
  // attributes of the file it replaces, which a rename does not carry, are
  // given to it on the way.
  Status NameNew(files::PlainFile& made, const std::string& madePath, const std::string& path,
                 bool& again) override {
    again = false;
    auto& file = static_cast<HandleFile&>(made);
    // The file moves by name: nothing of ours may hold it.
    file.RememberIdentity();
    Status closed = file.Close();
    if (!closed.ok()) return closed;
    const std::wstring temp = win::Widen(madePath);
    const std::wstring target = win::Widen(path);
    const DWORD kept = file.attributesToKeep;
    if (kept != 0) SetFileAttributesW(temp.c_str(), kept);
    DWORD error = 0;
    if (!SystemPlace(temp, target, error)) {
      if (NameTaken(error))
        return Status::Failed(FailureCause::ChangedMeanwhile, "another program made the file");
      again = MayPass(error);
      return Failed(WriteCause(error), "cannot put the new file in place", error);
    }
    file.Renamed(target);
    if (kept != 0) {
      const DWORD now = GetFileAttributesW(target.c_str());
      if (now != INVALID_FILE_ATTRIBUTES && (now & kept) != kept)
        SetFileAttributesW(target.c_str(), now | kept);
    }
    return Status::Ok();
  }

  bool StillUnder(files::PlainFile& file, const std::string& path) override {
    const std::wstring wide = win::Widen(path);
    HandleFile named(OpenToLook(wide, FILE_FLAG_BACKUP_SEMANTICS), wide);
    FileVersion there;
    FileVersion held;
    return named.ok() && VersionOf(named.get(), there) && file.Version(held).ok() &&
           there.volume == held.volume && there.id == held.id;
  }

  // The file under the name, when it is still the one made.
  Status VersionUnderName(files::PlainFile& made, const std::string& path,
                          FileVersion& version) override {
    HandleFile named(OpenToLook(win::Widen(path), FILE_FLAG_BACKUP_SEMANTICS), win::Widen(path));
    FileVersion now;
    if (!named.ok() || !VersionOf(named.get(), now))
      return Status::Failed(FailureCause::Other, "cannot look at the file");
    const auto& identity = static_cast<HandleFile&>(made).identity();
    if (now.volume != identity.volume || now.id != identity.file)
      return Status::Failed(FailureCause::ChangedMeanwhile, "another file has the name");
    version = now;
    return Status::Ok();
  }

  // The new file is flushed before it takes the name, and the system keeps
  // its own journal of names; a folder cannot be flushed by a user here.
  Status FlushFolder(const std::string& /*folder*/) override { return Status::Ok(); }

  std::vector<std::pair<temp_name::Kind, std::string>> OursIn(const std::string& folder,
                                                              const std::string& name) override {
    std::vector<std::pair<temp_name::Kind, std::string>> ours;
    ForEachOfOurs(win::Widen(folder), win::Widen(name),
                  [&](temp_name::Kind kind, const std::wstring& path) {
                    ours.emplace_back(kind, win::Narrow(path));
                  });
    return ours;
  }

  std::string CurrentUser() override {
    static const std::string user = CurrentUserSid();
    return user;
  }

  std::string UserStateFolder(bool make) override {
    return win::Narrow(platform::UserStateFolder(make));
  }

  void RemoveIfEmpty(const std::string& folder) override {
    RemoveDirectoryW(win::Widen(folder).c_str());
  }

  std::unique_ptr<files::RollbackSlot> Slot(const std::string& folder, const std::string& name,
                                            const Looked& /*file*/) override {
    return std::make_unique<WinRollbackSlot>(win::Widen(folder), win::Widen(name));
  }
};

}  // namespace

files::FileSystem& files::FileSystem::System() {
  static WinFileSystem system;
  return system;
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
