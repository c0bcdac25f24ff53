/*
 * Locates the test data: an environment variable that is set and not empty wins, otherwise the
 * path is taken from the running program's folder, so the fallback does not depend on the current
 * directory.
 */
#include "tests/support/TestPaths.h"

#include <cstdlib>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace test_support {

std::filesystem::path ProgramFolder() {
#ifdef _WIN32
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    // A full buffer means the path was cut, so the size doubles (260, then 520) until there is
    // room to spare.
    if (length < self.size()) {
      self.resize(length);
      break;
    }
    self.resize(self.size() * 2);
  }
  return std::filesystem::path(self).parent_path();
#else
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
#endif
}

std::filesystem::path PathFromEnvironment(const char* variable,
                                          const std::filesystem::path& besideProgram) {
#ifdef _WIN32
  // The wide environment: a folder's name may lie outside the ANSI code page.
  const std::wstring name(variable, variable + std::char_traits<char>::length(variable));
  if (const wchar_t* value = _wgetenv(name.c_str()); value != nullptr && *value != L'\0') {
    return std::filesystem::path(value);
  }
#else
  if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
    return std::filesystem::path(value);
  }
#endif
  // With the program in /b/bin, "../tests/data" becomes /b/tests/data; the ".." is resolved in the
  // text alone, without looking at the disk.
  return (ProgramFolder() / besideProgram).lexically_normal();
}

std::filesystem::path TestDataFolder() {
  return PathFromEnvironment("ROZAZIDI_TEST_DATA", std::filesystem::path("..") / "tests" / "data");
}

}  // namespace test_support
