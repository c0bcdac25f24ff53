/*
 * Gives the tests the program under test in two forms: its raw bytes, and a module mapped as data,
 * so none of its code runs, whose resources are handed out as views.
 */
#include "tests/app/ShippedProgram.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/ClientFolder.h"

namespace app_test {

std::wstring ShippedProgram() { return e2e::HostPath(e2e::kProgramUnderTest); }

std::string ShippedProgramBytes() {
  std::ifstream in(std::filesystem::path(ShippedProgram()), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

ProgramResources::ProgramResources()
    : module_(LoadLibraryExW(ShippedProgram().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}

ProgramResources::~ProgramResources() {
  if (module_ != nullptr) FreeLibrary(module_);
}

std::string_view ProgramResources::Find(LPCWSTR type, LPCWSTR name, WORD language) const {
  if (module_ == nullptr) return {};
  HRSRC found = FindResourceExW(module_, type, name, language);
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(module_, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return {};
  // The view points into the mapped module and is not a copy: it must not outlive this
  // ProgramResources.
  return {static_cast<const char*>(bytes), SizeofResource(module_, found)};
}

}  // namespace app_test
