#include <windows.h>

#include <string>
#include <system_error>

#include "tests/support/HostCommand.h"
#include "tests/support/SymbolicLink.h"

namespace test_support {

namespace {

// Under Wine: the host's ln, on the host's paths.
bool MakeWithHostLn(const std::string& hostTarget, const std::string& hostLink,
                    const std::filesystem::path& link) {
  if (!StartOnHost(L"Z:\\bin\\ln", {"-s", hostTarget, hostLink})) return false;
  // Wine cannot wait for a host process: the link is waited for instead.
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (GetFileAttributesW(link.wstring().c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (GetTickCount64() > deadline) return false;
    Sleep(10);
  }
  return true;
}

}  // namespace

bool MakeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link,
                      std::string* notPermitted) {
  const std::string hostTarget = HostPathOf(target);
  const std::string hostLink = HostPathOf(link);
  if (!hostTarget.empty() && !hostLink.empty()) return MakeWithHostLn(hostTarget, hostLink, link);

  std::error_code error;
  DWORD flags = std::filesystem::is_directory(target, error) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
  // Windows 10 1703 and later let an ordinary user make links in developer mode.
  if (CreateSymbolicLinkW(link.c_str(), target.c_str(),
                          flags | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
    return true;
  }
  DWORD failure = GetLastError();
  if (failure == ERROR_INVALID_PARAMETER) {  // an older Windows, which knows no such flag
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(), flags)) return true;
    failure = GetLastError();
  }
  if (failure == ERROR_PRIVILEGE_NOT_HELD && notPermitted != nullptr) {
    *notPermitted =
        "Windows lets this user make no symbolic link (turn developer mode on, or run as "
        "administrator)";
  }
  return false;
}

}  // namespace test_support
