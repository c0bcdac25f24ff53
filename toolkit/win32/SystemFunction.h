// A function of a system DLL looked up at run time (what is newer than the
// Windows 7 declarations, or a DLL loaded only when needed), as its own type.
#pragma once

#include "toolkit/win32/WinApi.h"

namespace toolkit::win32 {

// Null when the module or the function is not there. Through void*: an
// exported function's real type is not FARPROC's.
template <typename Fn>
Fn FindSystemFunction(HMODULE module, const char* name) {
  return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                : nullptr;
}

}  // namespace toolkit::win32
