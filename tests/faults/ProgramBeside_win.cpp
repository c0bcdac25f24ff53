#include <windows.h>

#include "tests/faults/ProgramBeside.h"

namespace faults {

std::wstring ProgramBeside(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, length);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

}  // namespace faults
