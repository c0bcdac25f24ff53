// Application services on Windows: the executable's folder and a named mutex
// as the single-instance token, with the holder's process ID in a named section
// beside it for a later copy to find the holder's window by.
#include <windows.h>

#include <cstring>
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

// The first visible window of the process that nothing owns: its main window,
// or the message box it shows before that window opens. EnumWindows goes from
// the front to the back.
HWND TopWindowOf(DWORD process) {
  struct Search {
    DWORD process;
    HWND found;
  } search{process, nullptr};
  EnumWindows(
      [](HWND hwnd, LPARAM context) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(context);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (owner != s.process || !IsWindowVisible(hwnd) || GetWindow(hwnd, GW_OWNER)) return TRUE;
        s.found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class WindowsApplication final : public ApplicationObject {
 public:
  WindowsApplication(std::string folder, std::string instanceName)
      : folder_(std::move(folder)), instanceName_(std::move(instanceName)) {}
  ~WindowsApplication() override {
    if (holder_ != nullptr) CloseHandle(holder_);
    if (mutex_ != nullptr) CloseHandle(mutex_);
  }

  std::string Path() const override { return folder_; }

  bool PrevInstance() override {
    if (!answer_) {
      mutex_ = CreateMutexW(nullptr, FALSE, win::Widen("Local\\" + instanceName_).c_str());
      answer_ = mutex_ != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
      if (mutex_ != nullptr && !*answer_) PublishHolder();
    }
    return *answer_;
  }

  void ActivatePrevInstance() override {
    if (!answer_ || !*answer_) return;
    const DWORD holder = ReadHolder();
    if (holder == 0 || holder == GetCurrentProcessId()) return;
    // This copy was just started by the user and may take the foreground; it
    // hands that right on, also for a window the holder is about to show.
    AllowSetForegroundWindow(holder);
    HWND main = TopWindowOf(holder);
    if (!main) return;
    // Asynchronously: a holder that hangs must not hang this copy too.
    if (IsIconic(main)) ShowWindowAsync(main, SW_RESTORE);
    SetForegroundWindow(GetLastActivePopup(main));
  }

 private:
  std::wstring HolderSectionName() const { return win::Widen("Local\\" + instanceName_ + ".holder"); }

  // Kept open as long as the mutex: the section goes with its last handle.
  void PublishHolder() {
    holder_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD),
                                 HolderSectionName().c_str());
    if (holder_ == nullptr) return;
    if (void* view = MapViewOfFile(holder_, FILE_MAP_WRITE, 0, 0, sizeof(DWORD))) {
      const DWORD self = GetCurrentProcessId();
      std::memcpy(view, &self, sizeof self);
      UnmapViewOfFile(view);
    }
  }

  // 0 when the holder published none (yet).
  DWORD ReadHolder() const {
    HANDLE section = OpenFileMappingW(FILE_MAP_READ, FALSE, HolderSectionName().c_str());
    if (section == nullptr) return 0;
    DWORD holder = 0;
    if (const void* view = MapViewOfFile(section, FILE_MAP_READ, 0, 0, sizeof(DWORD))) {
      std::memcpy(&holder, view, sizeof holder);
      UnmapViewOfFile(view);
    }
    CloseHandle(section);
    return holder;
  }

  std::string folder_;
  std::string instanceName_;
  std::optional<bool> answer_;
  HANDLE mutex_ = nullptr;
  HANDLE holder_ = nullptr;  // the section naming this process, while it holds the mutex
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
