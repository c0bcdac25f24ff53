// The flags in rozaZIDI.exe's PE header that tell Windows how to run it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/app/ShippedProgram.h"

namespace app_test {
namespace {

// The 64-bit optional header of the program; a test fails when it is not one.
bool ReadOptionalHeader(IMAGE_OPTIONAL_HEADER64* header) {
  const std::string bytes = ShippedProgramBytes();
  IMAGE_DOS_HEADER dos;
  if (bytes.size() < sizeof dos) return false;
  std::memcpy(&dos, bytes.data(), sizeof dos);
  IMAGE_NT_HEADERS64 nt;
  if (dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0 ||
      bytes.size() < static_cast<size_t>(dos.e_lfanew) + sizeof nt)
    return false;
  std::memcpy(&nt, bytes.data() + dos.e_lfanew, sizeof nt);
  if (nt.Signature != IMAGE_NT_SIGNATURE || nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) return false;
  *header = nt.OptionalHeader;
  return true;
}

TEST(PeHeader, DllCharacteristics) {
  IMAGE_OPTIONAL_HEADER64 header{};
  ASSERT_TRUE(ReadOptionalHeader(&header)) << "not a 64-bit PE file";
  const struct {
    const char* name;
    WORD flag;
  } flags[] = {
      // No compatibility layer for old programs on a Remote Desktop server.
      {"TERMINAL_SERVER_AWARE", IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE},
      // Data is not executable, and the image loads at a random address.
      {"NX_COMPAT", IMAGE_DLLCHARACTERISTICS_NX_COMPAT},
      {"DYNAMIC_BASE", IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE},
      {"HIGH_ENTROPY_VA", IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA},
  };
  for (const auto& expected : flags)
    EXPECT_TRUE(header.DllCharacteristics & expected.flag)
        << expected.name << " is not set (DllCharacteristics 0x" << std::hex << header.DllCharacteristics << ")";
  EXPECT_EQ(header.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

}  // namespace
}  // namespace app_test
