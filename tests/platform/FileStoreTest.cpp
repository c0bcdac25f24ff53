// Reading and replacing whole files: a failure leaves the old file exactly as
// it was and no temporary file behind.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files/FileStore.h"
#include "tests/support/TempFolder.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using test_support::PutFile;
using test_support::TakeFile;
using test_support::TempFolder;

std::string ProgramPath(const fs::path& path) {
  const auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Files in the folder other than the given one: leftovers of a replacement.
std::size_t OtherEntries(const fs::path& folder, const std::string& keep) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename() != keep) ++count;
  }
  return count;
}

const std::string kOld = "[a]\r\nk=old\r\n";
const std::string kNew = "[a]\r\nk=new\r\nz=1\r\n";

TEST(FileStore, ReadsWholeFilesAndTellsMissingFromFailed) {
  TempFolder folder;
  const std::string bytes = std::string("[a]\r\n\0\xFF\x82\x5C", 9) + std::string(200000, 'x');
  PutFile(folder / "vrelk.ini", bytes);
  const auto read = platform::ReadWholeFile(ProgramPath(folder / "vrelk.ini"));
  EXPECT_EQ(read.status, platform::ReadStatus::Ok);
  EXPECT_EQ(read.bytes, bytes);
  EXPECT_EQ(platform::ReadWholeFile(ProgramPath(folder / "absent.ini")).status,
            platform::ReadStatus::NotFound);
  fs::create_directory(folder / "dir.ini");
  const auto directory = platform::ReadWholeFile(ProgramPath(folder / "dir.ini"));
  EXPECT_EQ(directory.status, platform::ReadStatus::Failed);
  EXPECT_FALSE(directory.error.empty());
}

TEST(FileStore, BackslashesSeparateFolders) {
  TempFolder folder;
  fs::create_directory(folder / "sub");
  PutFile(folder / "sub" / "vrelk.ini", kOld);
  const std::string path = folder.programPath() + "\\sub\\vrelk.ini";
  EXPECT_EQ(platform::ReadWholeFile(path).bytes, kOld);
  EXPECT_TRUE(platform::ReplaceFileAtomically(path, kNew).ok);
  EXPECT_EQ(TakeFile(folder / "sub" / "vrelk.ini"), kNew);
}

// As on Windows, a name that differs only in letter case names the same file.
TEST(FileStore, LetterCaseOfTheNameIsIgnored) {
  TempFolder folder;
  PutFile(folder / "VRELK.INI", kOld);
  const std::string path = folder.programPath() + "\\vrelk.ini";
  EXPECT_EQ(platform::ReadWholeFile(path).bytes, kOld);
  EXPECT_TRUE(platform::ReplaceFileAtomically(path, kNew).ok);
  EXPECT_EQ(TakeFile(folder / "VRELK.INI"), kNew);
  EXPECT_EQ(OtherEntries(folder.path(), "VRELK.INI"), 0u);
}

TEST(FileStore, ReplacesAndCreates) {
  TempFolder folder;
  PutFile(folder / "vrelk.ini", kOld);
  const auto replaced = platform::ReplaceFileAtomically(ProgramPath(folder / "vrelk.ini"), kNew);
  EXPECT_TRUE(replaced.ok) << replaced.error;
  EXPECT_EQ(TakeFile(folder / "vrelk.ini"), kNew);
  const auto created = platform::ReplaceFileAtomically(ProgramPath(folder / "new.ini"), kNew);
  EXPECT_TRUE(created.ok) << created.error;
  EXPECT_EQ(TakeFile(folder / "new.ini"), kNew);
  EXPECT_EQ(OtherEntries(folder.path(), "vrelk.ini"), 1u);  // new.ini only
}

TEST(FileStore, RefusalsLeaveTheOldFileWhole) {
  TempFolder folder;
  fs::create_directory(folder / "dir.ini");
  const auto directory = platform::ReplaceFileAtomically(ProgramPath(folder / "dir.ini"), kNew);
  EXPECT_FALSE(directory.ok);
  EXPECT_FALSE(directory.error.empty());
  EXPECT_TRUE(fs::is_directory(folder / "dir.ini"));

  const auto missingFolder =
      platform::ReplaceFileAtomically(ProgramPath(folder / "absent" / "vrelk.ini"), kNew);
  EXPECT_FALSE(missingFolder.ok);
  EXPECT_FALSE(fs::exists(folder / "absent"));
  EXPECT_EQ(OtherEntries(folder.path(), "dir.ini"), 0u);
}

TEST(FileStore, TemporariesOfOursAreRemovedByTheNextWrite) {
  TempFolder folder;
  PutFile(folder / "vrelk.ini", kOld);
  const fs::path old = folder / "vrelk.ini.rozazidi-0badf00d.tmp";
  const fs::path recent = folder / "VRELK.INI.rozazidi-12345678.tmp";
  const fs::path foreign = folder / "other.ini.rozazidi-0badf00d.tmp";
  const fs::path lookalike = folder / "vrelk.ini.backup.tmp";
  for (const auto& path : {old, recent, foreign, lookalike}) PutFile(path, "partial");
  fs::last_write_time(old, fs::last_write_time(old) - std::chrono::hours(1));

  EXPECT_TRUE(platform::ReplaceFileAtomically(ProgramPath(folder / "vrelk.ini"), kNew).ok);
  EXPECT_FALSE(fs::exists(old));
  EXPECT_FALSE(fs::exists(recent));
  EXPECT_TRUE(fs::exists(foreign));
  EXPECT_TRUE(fs::exists(lookalike));
}

#ifndef _WIN32

bool Chattr(const char* flag, const fs::path& path) {
  const std::string command = std::string("chattr ") + flag + " '" + path.string() + "' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

class ImmutableGuard {
 public:
  explicit ImmutableGuard(fs::path path) : path_(std::move(path)) {}
  ~ImmutableGuard() { Chattr("-i", path_); }

 private:
  fs::path path_;
};

TEST(FileStore, ReadOnlyFileIsRefused) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  PutFile(file, kOld);
  chmod(file.c_str(), 0444);
  const auto byMode = platform::ReplaceFileAtomically(file.string(), kNew);
  EXPECT_FALSE(byMode.ok);
  EXPECT_EQ(TakeFile(file), kOld);
  chmod(file.c_str(), 0644);

  ImmutableGuard guard(file);
  if (!Chattr("+i", file)) GTEST_SKIP() << "chattr +i is not available here";
  const auto immutable = platform::ReplaceFileAtomically(file.string(), kNew);
  EXPECT_FALSE(immutable.ok);
  EXPECT_EQ(TakeFile(file), kOld);
  EXPECT_EQ(OtherEntries(folder.path(), "vrelk.ini"), 0u);
}

TEST(FileStore, ReadOnlyFolderIsRefused) {
  TempFolder folder;
  const fs::path sub = folder / "client";
  fs::create_directory(sub);
  PutFile(sub / "vrelk.ini", kOld);
  chmod(sub.c_str(), 0555);
  ImmutableGuard guard(sub);
  // Folder modes do not stop root: make the folder immutable then.
  if (geteuid() == 0 && !Chattr("+i", sub)) {
    chmod(sub.c_str(), 0755);
    GTEST_SKIP() << "chattr +i is not available here";
  }
  const auto result = platform::ReplaceFileAtomically((sub / "vrelk.ini").string(), kNew);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.empty());
  EXPECT_EQ(TakeFile(sub / "vrelk.ini"), kOld);
  EXPECT_EQ(OtherEntries(sub, "vrelk.ini"), 0u);
  Chattr("-i", sub);
  chmod(sub.c_str(), 0755);
}

TEST(FileStore, PermissionsAreKept) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  PutFile(file, kOld);
  chmod(file.c_str(), 0640);
  EXPECT_TRUE(platform::ReplaceFileAtomically(file.string(), kNew).ok);
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(FileStore, SymbolicLinkIsWrittenThrough) {
  TempFolder folder;
  fs::create_directory(folder / "real");
  PutFile(folder / "real" / "vrelk.ini", kOld);
  fs::create_symlink("real/vrelk.ini", folder / "link.ini");
  fs::create_symlink(folder / "link.ini", folder / "chain.ini");
  EXPECT_TRUE(platform::ReplaceFileAtomically((folder / "chain.ini").string(), kNew).ok);
  EXPECT_TRUE(fs::is_symlink(folder / "link.ini"));
  EXPECT_TRUE(fs::is_symlink(folder / "chain.ini"));
  EXPECT_EQ(TakeFile(folder / "real" / "vrelk.ini"), kNew);
  EXPECT_EQ(OtherEntries(folder / "real", "vrelk.ini"), 0u);
}

#endif

}  // namespace
