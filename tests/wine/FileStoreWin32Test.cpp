// Replacement on Windows: the read-only attribute, other attributes kept, and a
// file another program holds open without delete sharing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/files/FileStore.h"
#include "tests/support/TempFolder.h"

namespace {

using test_support::PutFile;
using test_support::TakeFile;
using test_support::TempFolder;

const std::string kOld = "[a]\r\nk=old\r\n";
const std::string kNew = "[a]\r\nk=new\r\n";

TEST(FileStoreWin32, ReadOnlyAttributeIsRefused) {
  TempFolder folder;
  const auto file = folder / "vrelk.ini";
  PutFile(file, kOld);
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  const auto result = platform::ReplaceFileAtomically(folder.programPath() + "\\vrelk.ini", kNew);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(TakeFile(file), kOld);
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(FileStoreWin32, HiddenAttributeIsKept) {
  TempFolder folder;
  const auto file = folder / "vrelk.ini";
  PutFile(file, kOld);
  if (!SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN) ||
      (GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN) == 0) {
    GTEST_SKIP() << "this file system keeps no hidden attribute";
  }
  ASSERT_TRUE(platform::ReplaceFileAtomically(folder.programPath() + "\\vrelk.ini", kNew).ok);
  EXPECT_NE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(FileStoreWin32, FileHeldOpenIsRewrittenInPlace) {
  TempFolder folder;
  const auto file = folder / "vrelk.ini";
  PutFile(file, kOld + std::string(100, ';'));
  HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  BY_HANDLE_FILE_INFORMATION before{};
  ASSERT_TRUE(GetFileInformationByHandle(held, &before));
  const auto result = platform::ReplaceFileAtomically(folder.programPath() + "\\vrelk.ini", kNew);
  CloseHandle(held);
  EXPECT_TRUE(result.ok) << result.error;
  // The same file, rewritten: it could not be renamed over.
  HANDLE after = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(after, INVALID_HANDLE_VALUE);
  BY_HANDLE_FILE_INFORMATION now{};
  GetFileInformationByHandle(after, &now);
  CloseHandle(after);
  EXPECT_EQ(now.nFileIndexLow, before.nFileIndexLow);
  EXPECT_EQ(now.nFileIndexHigh, before.nFileIndexHigh);
  EXPECT_EQ(TakeFile(file), kNew);
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

TEST(FileStoreWin32, FileLockedAgainstWritingFailsWhole) {
  TempFolder folder;
  const auto file = folder / "vrelk.ini";
  PutFile(file, kOld);
  HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const auto result = platform::ReplaceFileAtomically(folder.programPath() + "\\vrelk.ini", kNew);
  CloseHandle(held);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.empty());
  EXPECT_EQ(TakeFile(file), kOld);
}

}  // namespace
