// A file this user may not change, as Windows makes one: an entry of the file's
// access control list denies this user writing and deleting it, and one of its
// folder's denies deleting what the folder holds, so that the file can neither
// be rewritten nor replaced (as icacls /deny would set them). The save is
// refused as a matter of permissions (not the read-only attribute the user can
// untick), the file stays byte for byte and nothing of ours is left beside it.
// Wine keeps these lists but does not enforce them: there the test says so and
// skips.
#include <gtest/gtest.h>
#include <windows.h>
// after windows.h, whose types it uses
#include <aclapi.h>

#include <string>
#include <vector>

#include "platform/files/FileStore.h"
#include "tests/faults/LeftoverFiles.h"
#include "tests/support/TempFolder.h"

namespace {

const std::string kOld = "[parameters]\r\nid=old@example.jp\r\n";
const std::string kNew = "[parameters]\r\nid=new@example.jp\r\n";

// This user's SID, as the process's token names it.
std::vector<BYTE> ThisUser() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> user(size);
  const bool got = GetTokenInformation(token, TokenUser, user.data(), size, &size);
  CloseHandle(token);
  return got ? user : std::vector<BYTE>{};
}

// Denies this user the rights given on a file or folder while it lives; then
// its list is as it was: only what it inherits from its folder.
class DeniedToThisUser {
 public:
  DeniedToThisUser(const std::wstring& file, DWORD rights) : file_(file) {
    const std::vector<BYTE> user = ThisUser();
    if (user.empty()) return;
    EXPLICIT_ACCESSW deny{};
    deny.grfAccessPermissions = rights;
    deny.grfAccessMode = DENY_ACCESS;
    deny.grfInheritance = NO_INHERITANCE;
    deny.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    deny.Trustee.TrusteeType = TRUSTEE_IS_USER;
    deny.Trustee.ptstrName =
        reinterpret_cast<LPWSTR>(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid);
    PACL list = nullptr;
    if (SetEntriesInAclW(1, &deny, nullptr, &list) != ERROR_SUCCESS) return;
    applied_ =
        SetNamedSecurityInfoW(file_.data(), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, list, nullptr) == ERROR_SUCCESS;
    LocalFree(list);
  }
  ~DeniedToThisUser() {
    ACL empty{};
    InitializeAcl(&empty, sizeof empty, ACL_REVISION);
    SetNamedSecurityInfoW(file_.data(), SE_FILE_OBJECT,
                          DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION,
                          nullptr, nullptr, &empty, nullptr);
  }
  DeniedToThisUser(const DeniedToThisUser&) = delete;
  DeniedToThisUser& operator=(const DeniedToThisUser&) = delete;

  bool applied() const { return applied_; }
  // Whether the system holds this user to it: a file denied writing cannot be
  // opened to write.
  bool enforced() const {
    HANDLE handle = CreateFileW(file_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_ACCESS_DENIED;
    CloseHandle(handle);
    return false;
  }

 private:
  std::wstring file_;
  bool applied_ = false;
};

TEST(DeniedFile, AFileThisUserMayNotWriteIsLeftAlone) {
  test_support::TempFolder folder;
  const auto file = folder / "vrelk.ini";
  test_support::PutFile(file, kOld);
  // Reading stays allowed: only the rights that change the file are denied.
  DeniedToThisUser denied(file.wstring(), FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA |
                                              FILE_WRITE_ATTRIBUTES | DELETE);
  DeniedToThisUser folderDenied(folder.path().wstring(), FILE_DELETE_CHILD);
  ASSERT_TRUE(denied.applied() && folderDenied.applied()) << "an access control list cannot be set";
  if (!denied.enforced()) {
    GTEST_SKIP() << "this system does not hold this user to a file's access control list "
                    "(Wine keeps the list but does not enforce it)";
  }
  const platform::Status saved =
      platform::ReplaceFileAtomically(test_support::ProgramPath(file), kNew);
  EXPECT_EQ(saved.cause, platform::FailureCause::AccessDenied) << saved.detail;
  EXPECT_FALSE(saved.detail.empty()) << "no reason given";
  EXPECT_EQ(test_support::TakeFile(file), kOld);
  EXPECT_TRUE(faults::OurTemporaries(file).empty());
}

}  // namespace
