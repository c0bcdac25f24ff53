// Saves the system refuses, through the profile edge and the configuration
// object: each must end in a failure report with the old vrelk.ini byte for byte
// as it was and nothing of ours left beside it. And a save through a symbolic
// link, which must succeed and leave the link a link.
//
// The OrdinaryUser tests need a user whom file modes bind (root ignores them):
// the ctest entry fault_tests_as_user runs them as "nobody". The Root tests need
// root and skip otherwise, or where the system does not allow the operation.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "config/clsVrelkConf.h"
#include "platform/profile/ProfileFile.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/faults/LeftoverFiles.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const std::string kOld =
    "; settings of the client\r\n[misc]\r\nproject-priority=DES,CSC,RC5,OGR\r\n\r\n"
    "[parameters]\r\nid=old@example.jp\r\n";

// A full write through the configuration object, and its result.
platform::Status FullWrite(const config_test::ClientFolder& client) {
  std::unique_ptr<clsVrelkConf> conf = client.Make();
  conf->SetId("new@example.jp");
  conf->SetNetwork(1);
  return conf->WriteIniSettings(kFullWrite);
}

platform::Status ProfileWrite(const fs::path& file) {
  platform::ProfileFile profile = platform::ProfileFile::Load(file.string());
  EXPECT_TRUE(profile.Write("parameters", "id", "new@example.jp").ok());
  return profile.Save();
}

void ExpectRefusedAndUntouched(const config_test::ClientFolder& client) {
  const fs::path file = client.folder() / "vrelk.ini";
  const platform::Status profile = ProfileWrite(file);
  EXPECT_EQ(profile.cause, platform::FailureCause::Other);
  EXPECT_FALSE(profile.detail.empty()) << "no reason given";
  const platform::Status report = FullWrite(client);
  EXPECT_EQ(report.cause, platform::FailureCause::Other);
  EXPECT_FALSE(report.detail.empty()) << "no reason given";
  EXPECT_EQ(client.Ini(), kOld);
  EXPECT_TRUE(faults::OurTemporaries(file).empty());
}

bool Shell(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

TEST(OrdinaryUser, ReadOnlyFileIsLeftAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores file modes; fault_tests_as_user runs this";
  config_test::ClientFolder client;
  client.PutIni(kOld);
  fs::permissions(client.folder() / "vrelk.ini", fs::perms::owner_read | fs::perms::group_read);
  ExpectRefusedAndUntouched(client);
}

TEST(OrdinaryUser, ReadOnlyFolderIsLeftAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder modes; fault_tests_as_user runs this";
  config_test::ClientFolder client;
  client.PutIni(kOld);
  fs::permissions(client.folder().path(), fs::perms::owner_read | fs::perms::owner_exec);
  ExpectRefusedAndUntouched(client);
  fs::permissions(client.folder().path(), fs::perms::owner_all);
}

TEST(Root, ImmutableFileIsLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "chattr +i needs root";
  config_test::ClientFolder client;
  client.PutIni(kOld);
  const std::string file = (client.folder() / "vrelk.ini").string();
  if (!Shell("chattr +i '" + file + "'")) GTEST_SKIP() << "this file system has no immutable flag";
  ExpectRefusedAndUntouched(client);
  Shell("chattr -i '" + file + "'");
}

// A tmpfs of 64 KB mounted over a folder, removed afterwards.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& where) : where_(where) {
    mounted_ = mount("rozazidi-full", where.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  fs::path where_;
  bool mounted_ = false;
};

TEST(Root, FullDiskLeavesTheOldFile) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  config_test::ClientFolder client;
  SmallDisk disk(client.folder().path());
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  client.PutIni(kOld);
  // Fill what is left, a block at a time, until the disk refuses.
  {
    FILE* filler = std::fopen((client.folder() / "filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    const std::string block(1024, 'x');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    std::fclose(filler);
  }
  ExpectRefusedAndUntouched(client);
}

TEST(SymbolicLink, SaveWritesThroughAndKeepsTheLink) {
  struct Row {
    const char* name;
    std::string linkText;  // what the link holds, relative to the client folder
    bool targetExists;
  };
  const Row rows[] = {
      {"relative link", "real/vrelk-target.ini", true},
      {"absolute link", "", true},
      {"link to a link", "second-link.ini", true},
      {"dangling link: the target is created", "real/vrelk-target.ini", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config_test::ClientFolder client;
    const fs::path real = client.folder() / "real";
    fs::create_directory(real);
    const fs::path target = real / "vrelk-target.ini";
    if (row.targetExists) test_support::PutFile(target, kOld);
    const fs::path link = client.folder() / "vrelk.ini";
    if (row.linkText.empty()) {
      fs::create_symlink(target, link);
    } else if (row.linkText == "second-link.ini") {
      fs::create_symlink("real/vrelk-target.ini", client.folder() / "second-link.ini");
      fs::create_symlink("second-link.ini", link);
    } else {
      fs::create_symlink(row.linkText, link);
    }
    if (row.targetExists) {
      fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }

    const platform::Status report = FullWrite(client);
    ASSERT_TRUE(report.ok()) << report.detail;
    EXPECT_TRUE(fs::is_symlink(link));
    const std::string written = test_support::TakeFile(target);
    EXPECT_NE(written.find("id=new@example.jp\r\n"), std::string::npos);
    if (row.targetExists) {
      EXPECT_EQ(written.substr(0, 26), kOld.substr(0, 26));
      EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
    EXPECT_TRUE(faults::OurTemporaries(target).empty());
    EXPECT_TRUE(faults::OurTemporaries(link).empty());
  }
}

}  // namespace
