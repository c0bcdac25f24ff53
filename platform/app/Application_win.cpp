// Application services on Windows: the executable's folder and a named mutex
// as the single-instance token.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/app/Application.h"

namespace platform {

namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8(const wchar_t* wide, std::size_t size) {
  if (size == 0) return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(size), utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::string ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return ".";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return ".";
  return Utf8(path.data(), slash);
}

class WindowsApplication final : public ApplicationObject {
 public:
  WindowsApplication(std::string folder, std::string instanceName)
      : folder_(std::move(folder)), instanceName_(std::move(instanceName)) {}
  ~WindowsApplication() override {
    if (mutex_ != nullptr) CloseHandle(mutex_);
  }

  std::string Path() const override { return folder_; }

  bool PrevInstance() override {
    if (!answer_) {
      mutex_ = CreateMutexW(nullptr, FALSE, Wide("Local\\" + instanceName_).c_str());
      answer_ = mutex_ != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    }
    return *answer_;
  }

 private:
  std::string folder_;
  std::string instanceName_;
  std::optional<bool> answer_;
  HANDLE mutex_ = nullptr;
};

class WindowsDirectoryLookup final : public DirectoryLookup {
 public:
  std::string Dir(const std::string& path) const override {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(Wide(path).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return {};
    std::string found;
    const DWORD skipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    do {
      if ((entry.dwFileAttributes & skipped) == 0) {
        found = Utf8(entry.cFileName, wcslen(entry.cFileName));
        break;
      }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
  }
};

}  // namespace

std::unique_ptr<ApplicationObject> MakeSystemApplication() {
  return std::make_unique<WindowsApplication>(ExecutableFolder(), "rozaZIDI.single-instance");
}

std::unique_ptr<ApplicationObject> MakeApplicationAt(std::string folder, std::string instanceName) {
  return std::make_unique<WindowsApplication>(std::move(folder), std::move(instanceName));
}

std::unique_ptr<DirectoryLookup> MakeSystemDirectoryLookup() {
  return std::make_unique<WindowsDirectoryLookup>();
}

}  // namespace platform
