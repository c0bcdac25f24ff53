// Application services on Windows: the executable's folder and a named mutex
// as the single-instance token.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/app/Application.h"
#include "platform/win/WideText.h"

namespace platform {

namespace {

// GetModuleFileNameW cuts a path that does not fit and returns the full buffer size, so only a
// length below the size means the whole path arrived. With MAX_PATH at 260, a return of 260
// doubles the buffer to 520 and asks again.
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
  return win::Narrow(std::wstring_view(path).substr(0, slash));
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
    // Asked of the system once and then remembered: a second CreateMutexW in this process would
    // find the mutex held here and report this very copy as another one. When the mutex cannot be
    // created the answer is false, so the program still starts.
    if (!answer_) {
      mutex_ = CreateMutexW(nullptr, FALSE, win::Widen("Local\\" + instanceName_).c_str());
      answer_ = mutex_ != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    }
    return *answer_;
  }

 private:
  std::string folder_;
  std::string instanceName_;
  std::optional<bool> answer_;
  // Open until destruction, because the name exists only while some process has a handle to it;
  // null before the first PrevInstance call.
  HANDLE mutex_ = nullptr;
};

class WindowsDirectoryLookup final : public DirectoryLookup {
 public:
  std::string Dir(const std::string& path) const override {
    return Find(path, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  }
  std::string DirWithHidden(const std::string& path) const override {
    return Find(path, FILE_ATTRIBUTE_DIRECTORY);
  }

 private:
  // An entry carrying even one of the attribute bits in skipped is passed over, and the search
  // goes on to the next match. The result is the bare name as the folder spells it, without the
  // path, or empty when nothing matches.
  static std::string Find(const std::string& path, DWORD skipped) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(win::Widen(path).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return {};
    std::string found;
    do {
      if ((entry.dwFileAttributes & skipped) == 0) {
        found = win::Narrow(entry.cFileName);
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
