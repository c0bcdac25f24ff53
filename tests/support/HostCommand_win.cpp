/*
 * Works only where kernel32 exports Wine's path conversion. HostPathOf looks that export up at run
 * time on each call, and StartOnHost uses it as its probe for a host before it builds a command
 * line.
 */
#include "tests/support/HostCommand.h"

#include <windows.h>

#include "platform/win/WideText.h"

namespace test_support {

std::string HostPathOf(const std::filesystem::path& path) {
  using Convert = char*(__cdecl*)(const wchar_t*);
  // Wine's own kernel32 export, through void*: an exported function's real type is not FARPROC's.
  const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (convert == nullptr) return {};
  char* host = convert(path.wstring().c_str());
  if (host == nullptr) return {};
  std::string text = host;
  // Wine allocates the returned string on the process heap, so it is freed there, once its bytes
  // have been copied.
  HeapFree(GetProcessHeap(), 0, host);
  return text;
}

bool StartOnHost(const std::wstring& program, const std::vector<std::string>& arguments) {
  if (HostPathOf(L"C:\\").empty()) return false;
  std::wstring command = program;
  for (const std::string& argument : arguments) command += L" \"" + platform::win::Widen(argument) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line it is given, hence the modifiable buffer of a
  // local string.
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return true;
}

}  // namespace test_support
