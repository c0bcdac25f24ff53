#include <windows.h>

#include "tests/support/HostCommand.h"
#include "tests/support/SymbolicLink.h"

namespace test_support {

bool MakeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link) {
  const std::string hostTarget = HostPathOf(target);
  const std::string hostLink = HostPathOf(link);
  if (hostTarget.empty() || hostLink.empty()) return false;
  if (!StartOnHost(L"Z:\\bin\\ln", {"-s", hostTarget, hostLink})) return false;
  // Wine cannot wait for a host process: the link is waited for instead.
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (GetFileAttributesW(link.wstring().c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (GetTickCount64() > deadline) return false;
    Sleep(10);
  }
  return true;
}

}  // namespace test_support
