// Whole-file reads and atomic replacement with Win32 calls.
#include <windows.h>

#include <random>
#include <string>
#include <string_view>

#include "platform/files/FileStore.h"
#include "platform/files/TempFileName.h"

namespace platform {

namespace {

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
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
  while (!detail.empty() && (detail.back() == L'\n' || detail.back() == L'\r' || detail.back() == L' ')) {
    detail.pop_back();
  }
  text += " (error " + std::to_string(error) + (detail.empty() ? "" : ": " + Utf8(detail)) + ")";
  return text;
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  bool Close() {
    if (!ok()) return true;
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// The file a symbolic link leads to, as the system resolves it; the path
// itself when it is no link or the file does not exist yet.
std::wstring FinalPath(const std::wstring& path) {
  Handle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.ok()) return path;
  std::wstring final(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(file.get(), final.data(),
                                           static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
  if (length >= final.size()) {
    final.resize(length + 1);
    length = GetFinalPathNameByHandleW(file.get(), final.data(), static_cast<DWORD>(final.size()),
                                       VOLUME_NAME_DOS);
  }
  if (length == 0 || length >= final.size()) return path;
  final.resize(length);
  return final;
}

std::wstring FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::wstring NameOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Temporary files of ours that a crash left behind beside the file. Only one
// copy of the program runs at a time, so none of them is a save in progress.
void RemoveStaleTemporaries(const std::wstring& folder, const std::wstring& name) {
  const std::string utf8Name = Utf8(name);
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((folder + L"\\" + name + L".rozazidi-*.tmp").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    if (!temp_name::IsOurs(utf8Name, Utf8(entry.cFileName))) continue;
    DeleteFileW((folder + L"\\" + entry.cFileName).c_str());
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

// When another program holds the file open without delete sharing, the file
// cannot be renamed over; it is then rewritten where it is.
bool RewriteInPlace(const std::wstring& path, std::string_view bytes, DWORD& error) {
  Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.ok() || !WriteAll(file.get(), bytes) || !SetEndOfFile(file.get()) ||
      !FlushFileBuffers(file.get())) {
    error = GetLastError();
    return false;
  }
  if (!file.Close()) {
    error = GetLastError();
    return false;
  }
  return true;
}

}  // namespace

FileReadResult ReadWholeFile(const std::string& path) {
  FileReadResult result;
  Handle file(CreateFileW(Wide(path).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.ok()) {
    const DWORD error = GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    result.status = missing ? ReadStatus::NotFound : ReadStatus::Failed;
    result.error = Reason("cannot open the file", error);
    return result;
  }
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.get(), &size)) result.bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
      result.error = Reason("cannot read the file", GetLastError());
      result.bytes.clear();
      return result;
    }
    if (got == 0) break;
    result.bytes.append(buffer, got);
  }
  result.status = ReadStatus::Ok;
  return result;
}

ReplaceResult ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  ReplaceResult result;
  const std::wstring target = FinalPath(Wide(path));
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool existed = attributes != INVALID_FILE_ATTRIBUTES;
  if (existed) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      result.error = "the path is a folder";
      return result;
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      result.error = "the file is read-only";
      return result;
    }
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
    result.error = Reason("cannot reach the file", GetLastError());
    return result;
  }

  const std::wstring folder = FolderOf(target);
  const std::wstring name = NameOf(target);
  std::random_device seed;
  std::wstring temp;
  HANDLE created = INVALID_HANDLE_VALUE;
  DWORD error = 0;
  for (int attempt = 0; attempt < 16 && created == INVALID_HANDLE_VALUE; ++attempt) {
    temp = folder + L"\\" + Wide(temp_name::Make(Utf8(name), seed()));
    created = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    error = GetLastError();
    if (created == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS) break;
  }
  if (created == INVALID_HANDLE_VALUE) {
    result.error = Reason("cannot create a file in the folder", error);
    return result;
  }
  Handle file(created);
  auto fail = [&](const char* what, DWORD code) {
    file.Close();
    DeleteFileW(temp.c_str());
    result.error = Reason(what, code);
    return result;
  };
  if (!WriteAll(file.get(), bytes)) return fail("cannot write the file", GetLastError());
  if (!FlushFileBuffers(file.get())) return fail("cannot flush the file", GetLastError());
  if (!file.Close()) return fail("cannot close the file", GetLastError());
  if (existed) {
    const DWORD kept = attributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                     FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (kept != 0) SetFileAttributesW(temp.c_str(), kept);
  }
  if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD moveError = GetLastError();
    const bool heldOpen = moveError == ERROR_SHARING_VIOLATION || moveError == ERROR_ACCESS_DENIED;
    DWORD rewriteError = 0;
    const bool rewritten = existed && heldOpen && RewriteInPlace(target, bytes, rewriteError);
    DeleteFileW(temp.c_str());
    if (!rewritten) {
      result.error = Reason("cannot replace the file", rewriteError != 0 ? rewriteError : moveError);
      return result;
    }
  }
  RemoveStaleTemporaries(folder, name);
  result.ok = true;
  return result;
}

}  // namespace platform
