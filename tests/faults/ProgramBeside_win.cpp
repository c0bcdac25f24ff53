/*
 * Builds a helper's path from the running test's own, then starts it with standard output on a
 * pipe and the other two streams shared with the test.
 */
#include <windows.h>

#include "tests/faults/ProgramBeside.h"

namespace faults {

std::wstring ProgramBeside(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, length);
  // With no separator, npos + 1 is 0 and name stands alone.
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

bool StartBesideWithOutput(const wchar_t* name, const std::wstring& arguments,
                           DWORD pipeRoom, PROCESS_INFORMATION& process, HANDLE& output) {
  process = {};
  output = nullptr;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&output, &writeEnd, &inherit, pipeRoom)) return false;
  // CreatePipe made both ends inheritable; the child needs only the writing one.
  SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  std::wstring command = L"\"" + ProgramBeside(name) + L"\" " + arguments;
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  // The child holds its own handle; with this one open too, a reader would never see the output
  // end.
  CloseHandle(writeEnd);
  if (!started) process = {};
  return started != 0;
}

}  // namespace faults
