/*
 * Reads and replaces files through Win32 handles, in chunks because one ReadFile or WriteFile call
 * takes a 32-bit count. The replacement fills and flushes a temporary file beside the target,
 * closes it, then swaps it in. A failure once the temporary file is open ends in an attempt to
 * delete it.
 */
#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "bench/BareSave.h"

namespace bench {

namespace {

// The benchmark's paths are ASCII; the conversion is the standard library's.
std::wstring Wide(const std::string& path) { return std::filesystem::path(path).wstring(); }

}  // namespace

std::string BareRead(const std::string& path) {
  std::string bytes;
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size)) {
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t at = 0;
    while (at < bytes.size()) {
      DWORD got = 0;
      const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1u << 30));
      if (!ReadFile(file, bytes.data() + at, ask, &got, nullptr) || got == 0) break;
      at += got;
    }
    // A read that ended early leaves only the bytes that arrived, without the zeros resize put
    // after them.
    bytes.resize(at);
  }
  CloseHandle(file);
  return bytes;
}

bool BareReplace(const std::string& path, std::string_view bytes) {
  const std::wstring target = Wide(path);
  const std::wstring temp = target + L".bare-tmp";
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool done = true;
  while (done && !bytes.empty()) {
    DWORD wrote = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    // Success with nothing written counts as a failure, since the loop would otherwise never
    // shorten bytes.
    done = WriteFile(file, bytes.data(), ask, &wrote, nullptr) && wrote > 0;
    bytes.remove_prefix(wrote);
  }
  done = done && FlushFileBuffers(file);
  // The handle shares nothing, so it must be closed before the swap; CloseHandle stands first to
  // run after a failure too.
  done = CloseHandle(file) && done;
  // A folder cannot be flushed on Windows: the replacement is the last step
  // (a first file, only when the sample is made, is moved into place).
  if (done && !ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                            nullptr, nullptr)) {
    // ReplaceFileW needs an existing target: only a file not found leads on to the move, and
    // another error leaves done false.
    done = GetLastError() == ERROR_FILE_NOT_FOUND &&
           MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
  }
  if (!done) DeleteFileW(temp.c_str());
  return done;
}

}  // namespace bench
