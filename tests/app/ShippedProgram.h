// The rozaZIDI.exe the build made (the end-to-end tests' program under test,
// from ROZAZIDI_E2E_PROGRAM), and its resources loaded as data.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace app_test {

// The program's path as Wine sees it.
std::wstring ShippedProgram();

// The program's bytes; empty when it cannot be read.
std::string ShippedProgramBytes();

// The program mapped as data, for its resources (freed on destruction).
class ProgramResources {
 public:
  ProgramResources();
  ~ProgramResources();
  ProgramResources(const ProgramResources&) = delete;
  ProgramResources& operator=(const ProgramResources&) = delete;

  HMODULE module() const { return module_; }
  // The bytes of one resource in the given language; empty when there is none.
  std::string_view Find(LPCWSTR type, LPCWSTR name, WORD language) const;

 private:
  HMODULE module_;
};

}  // namespace app_test
