// Saves the system refuses, through the profile edge and the configuration
// object: each must end in a failure report with the old vrelk.ini byte for byte
// as it was and nothing of ours left beside it. And a save through a symbolic
// link, which must succeed and leave the link a link.
//
// The OrdinaryUser tests need a user whom file modes bind (root ignores them):
// the ctest entry fault_tests_as_user runs them as "nobody". The Root tests need
// root and skip otherwise, or where the system does not allow the operation.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "config/clsVrelkConf.h"
#include "platform/files/FileStore.h"
#include "platform/profile/ProfileFile.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/faults/AlternatingFile.h"
#include "tests/faults/CrashWriter.h"
#include "tests/faults/KillRounds.h"
#include "tests/faults/LeftoverFiles.h"
#include "tests/support/EnvironmentGuard.h"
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

void ExpectRefusedAndUntouched(const config_test::ClientFolder& client,
                               platform::FailureCause cause) {
  const fs::path file = client.folder() / "vrelk.ini";
  const platform::Status profile = ProfileWrite(file);
  EXPECT_EQ(profile.cause, cause) << profile.detail;
  EXPECT_FALSE(profile.detail.empty()) << "no reason given";
  const platform::Status report = FullWrite(client);
  EXPECT_EQ(report.cause, cause) << report.detail;
  EXPECT_FALSE(report.detail.empty()) << "no reason given";
  EXPECT_EQ(client.Ini(), kOld);
  EXPECT_TRUE(faults::OurTemporaries(file).empty());
}

bool Shell(const std::string& command) {
  return std::system((command + " 2>/dev/null").c_str()) == 0;
}

TEST(OrdinaryUser, ReadOnlyFileIsLeftAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores file modes; fault_tests_as_user runs this";
  config_test::ClientFolder client;
  client.PutIni(kOld);
  fs::permissions(client.folder() / "vrelk.ini", fs::perms::owner_read | fs::perms::group_read);
  ExpectRefusedAndUntouched(client, platform::FailureCause::ReadOnly);
}

TEST(OrdinaryUser, AFileOthersMayWriteButNotThisUserIsLeftAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores file modes; fault_tests_as_user runs this";
  config_test::ClientFolder client;
  client.PutIni(kOld);
  // Write bits, but none for the owner: not read-only, refused by permissions.
  fs::permissions(client.folder() / "vrelk.ini",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::group_write);
  ExpectRefusedAndUntouched(client, platform::FailureCause::AccessDenied);
}

using test_support::EnvironmentGuard;

// Without a state folder of this user's to keep a rollback copy in, a file in
// a folder that takes no new file is not written.
TEST(OrdinaryUser, ReadOnlyFolderIsLeftAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder modes; fault_tests_as_user runs this";
  config_test::ClientFolder client;
  EnvironmentGuard noState("XDG_STATE_HOME", "");
  EnvironmentGuard noHome("HOME", (client.folder() / "absent").string());
  client.PutIni(kOld);
  fs::permissions(client.folder().path(), fs::perms::owner_read | fs::perms::owner_exec);
  ExpectRefusedAndUntouched(client, platform::FailureCause::FolderRefusesNewFiles);
  fs::permissions(client.folder().path(), fs::perms::owner_all);
}

// A folder this user may write in but not read: the file can be replaced, but
// the folder cannot be opened to make the new name durable, and a save that
// may not survive a crash is not told as a success.
TEST(OrdinaryUser, AFolderThatCannotBeFlushedIsNoSuccess) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder modes; fault_tests_as_user runs this";
  config_test::ClientFolder client;
  client.PutIni(kOld);
  const fs::path file = client.folder() / "vrelk.ini";
  fs::permissions(client.folder().path(), fs::perms::owner_write | fs::perms::owner_exec);
  const platform::Status saved = ProfileWrite(file);
  fs::permissions(client.folder().path(), fs::perms::owner_all);
  EXPECT_FALSE(saved.ok()) << "told as a success";
  EXPECT_FALSE(saved.detail.empty()) << "no reason given";
  EXPECT_NE(client.Ini().find("id=new@example.jp\r\n"), std::string::npos)
      << "the folder let the file be replaced";
  EXPECT_TRUE(faults::OurTemporaries(file).empty());
}

// A file this user may write in a folder that takes no new file (write access
// to the file, not to the folder): written in place behind a rollback copy in
// the user's state folder, killed at random moments; after each kill the file
// is one whole version once the next start has read it, and no copy is left.
TEST(OrdinaryUser, ReadOnlyFolderWithAWritableFileSurvivesKillsDuringSaves) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder modes; fault_tests_as_user runs this";
  const char* writer = std::getenv("ROZAZIDI_CRASH_WRITER");
  if (writer == nullptr || *writer == '\0') GTEST_SKIP() << "ROZAZIDI_CRASH_WRITER is not set";
  test_support::TempFolder folder;
  const fs::path client = folder / "client";
  fs::create_directory(client);
  const fs::path file = client / "vrelk.ini";
  const std::string a = faults::AlternatingContents(faults::Side::A);
  const std::string b = faults::AlternatingContents(faults::Side::B);
  test_support::PutFile(file, a);
  fs::permissions(client, fs::perms::owner_read | fs::perms::owner_exec);
  EnvironmentGuard state("XDG_STATE_HOME", (folder / "state").string());

  const int rounds = faults::CrashRounds(40);
  int cutShort = 0;
  const auto startAndKill = [&](int saves, int delay) {
    faults::KillWriterDuringSave(writer, file.string(), "512", saves, delay);
  };
  ASSERT_NO_FATAL_FAILURE(faults::KillDuringSaves(file, a, b, rounds, faults::SavePath::InPlace,
                                                  startAndKill, cutShort, {},
                                                  folder / "state" / "rozaZIDI"));
  std::printf("folder refusing new files: %d kills, %d during a save\n", rounds, cutShort);
  EXPECT_GT(cutShort, 0) << "no kill landed during a save: the test proves nothing";
  ASSERT_TRUE(faults::FlipFile(file.string()));
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(client)) {
    static_cast<void>(entry);
    ++entries;
  }
  EXPECT_EQ(entries, 1u) << "only the file, nothing of ours beside it";
  fs::permissions(client, fs::perms::owner_all);
}

TEST(Root, ImmutableFileIsLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "chattr +i needs root";
  config_test::ClientFolder client;
  client.PutIni(kOld);
  const std::string file = (client.folder() / "vrelk.ini").string();
  if (!Shell("chattr +i '" + file + "'")) GTEST_SKIP() << "this file system has no immutable flag";
  ExpectRefusedAndUntouched(client, platform::FailureCause::AccessDenied);
  Shell("chattr -i '" + file + "'");
}

// A write through the profile edge run as "nobody" (in a child process that
// takes that user's identity); true when the save succeeded.
bool ProfileWriteAsNobody(const fs::path& file, std::string& detail) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    platform::ProfileFile profile = platform::ProfileFile::Load(file.string());
    platform::Status saved = profile.Write("parameters", "id", "new@example.jp");
    if (saved.ok()) saved = profile.Save();
    const ssize_t written = write(pipeEnds[1], saved.detail.data(), saved.detail.size());
    (void)written;
    _exit(saved.ok() ? 0 : 1);
  }
  close(pipeEnds[1]);
  char buffer[512];
  ssize_t got = 0;
  while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
    detail.append(buffer, static_cast<std::size_t>(got));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Attribute(const fs::path& file, const std::string& name) {
  const std::string command =
      "getfattr --only-values -n " + name + " '" + file.string() + "' 2>/dev/null";
  std::string value;
  if (FILE* out = popen(command.c_str(), "r")) {
    char buffer[256];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, out)) > 0) value.append(buffer, got);
    pclose(out);
  }
  return value;
}

bool SetAttribute(const fs::path& file, const std::string& name, const std::string& value) {
  return Shell("setfattr -n " + name + " -v " + value + " '" + file.string() + "'");
}

// The file's POSIX ACL as getfacl lists it, without the header.
std::string Acl(const fs::path& file) {
  std::string listed;
  if (FILE* out = popen(("getfacl -c '" + file.string() + "' 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, out)) > 0) listed.append(buffer, got);
    pclose(out);
  }
  return listed;
}

// What a save may not change behind the user's back: owner and group, the
// other names of a hard-linked file, extended attributes and POSIX ACLs. The
// promise allows a refusal with the file whole; the store keeps every one, and
// the rows hold it to that.
TEST(Root, PropertiesOfTheFileAreKept) {
  if (geteuid() != 0) GTEST_SKIP() << "making files of another owner needs root";
  if (!Shell("command -v setfattr && command -v getfattr"))
    GTEST_SKIP() << "no setfattr (package attr)";
  struct Row {
    const char* name;
    bool asNobody;          // saved by an ordinary user who does not own the file
    bool hardLink;          // a second name made with ln
    const char* attribute;  // an extended attribute set on the file, or none
    bool acl = false;       // an ACL entry giving "nobody" read and write (setfacl)
  };
  const Row rows[] = {
      {"another owner, group write, saved by an ordinary user", true, false, nullptr},
      {"hard link", false, true, nullptr},
      {"hard link, saved by an ordinary user", true, true, nullptr},
      {"user attribute", false, false, "user.origin"},
      {"trusted attribute", false, false, "trusted.origin"},
      {"user attribute on another owner's file", true, false, "user.origin"},
      {"POSIX ACL", false, false, nullptr, true},
      {"POSIX ACL on another owner's file, saved by an ordinary user", true, false, nullptr, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test_support::TempFolder folder;
    const fs::path file = folder / "vrelk.ini";
    test_support::PutFile(file, kOld);
    if (row.hardLink) fs::create_hard_link(file, folder / "second-name.ini");
    if (row.attribute != nullptr && !SetAttribute(file, row.attribute, "client")) {
      std::printf("skipped: this file system keeps no %s\n", row.attribute);
      continue;
    }
    if (row.acl && !Shell("setfacl -m u:nobody:rw '" + file.string() + "'")) {
      std::printf("skipped: no setfacl (package acl) or no ACLs here\n");
      continue;
    }
    ASSERT_EQ(chown(file.c_str(), 0, 65534), 0);
    ASSERT_EQ(chmod(file.c_str(), 0664), 0);

    bool saved = false;
    std::string detail;
    if (row.asNobody) {
      ASSERT_EQ(chown(folder.path().c_str(), 65534, 65534), 0);  // nobody may make files here
      saved = ProfileWriteAsNobody(file, detail);
    } else {
      const platform::Status status = ProfileWrite(file);
      saved = status.ok();
      detail = status.detail;
    }

    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    const std::string now = test_support::TakeFile(file);
    EXPECT_TRUE(saved) << detail;
    if (!saved) {
      EXPECT_FALSE(detail.empty()) << "refused without a reason";
      EXPECT_EQ(now, kOld);
    } else {
      EXPECT_NE(now.find("id=new@example.jp\r\n"), std::string::npos) << detail;
    }
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    if (row.hardLink) {
      EXPECT_EQ(info.st_nlink, 2u);
      EXPECT_EQ(test_support::TakeFile(folder / "second-name.ini"), now);
    }
    if (row.attribute != nullptr) {
      EXPECT_EQ(Attribute(file, row.attribute), "client");
    }
    if (row.acl) {
      EXPECT_NE(Acl(file).find("user:nobody:rw-"), std::string::npos) << Acl(file);
    }
    EXPECT_TRUE(faults::OurTemporaries(file).empty());
    EXPECT_FALSE(fs::exists(faults::RollbackCopy(file)));
  }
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
  ExpectRefusedAndUntouched(client, platform::FailureCause::DiskFull);
}

// A read-only mount (or a write-protected medium): the system refuses this
// user, whatever the file's own mode says; the file is not read-only.
TEST(Root, AReadOnlyMountIsAccessDenied) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  config_test::ClientFolder client;
  SmallDisk disk(client.folder().path());
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  client.PutIni(kOld);
  if (mount("rozazidi-full", client.folder().path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY,
            "size=64k,mode=0755") != 0) {
    GTEST_SKIP() << "remounting read-only is not permitted here";
  }
  ExpectRefusedAndUntouched(client, platform::FailureCause::AccessDenied);
}

// A name busy for a moment (here a file mounted over it; on Windows a scanner
// holding it): the replacement tries again and goes through, instead of
// refusing at once.
TEST(Root, ANameBusyForAMomentIsReplacedOnceFree) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  test_support::TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  const fs::path cover = folder / "cover.ini";
  test_support::PutFile(file, kOld);
  test_support::PutFile(cover, "[cover]\r\n");
  if (mount(cover.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "bind mounts are not permitted here";
  const std::string kNew = "[parameters]\r\nid=new@example.jp\r\n";
  std::thread freeing;
  const platform::ContentSource source = [&](const platform::ByteSink& sink) {
    sink(kNew);
    // Freed 100 ms after the save has its contents, when it first tries the name.
    if (!freeing.joinable()) {
      freeing = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        umount2(file.c_str(), MNT_DETACH);
      });
    }
  };
  const platform::Status saved = platform::ReplaceFileAtomically(file.string(), source);
  if (freeing.joinable()) freeing.join();
  umount2(file.c_str(), MNT_DETACH);  // should the save not have asked for its contents
  EXPECT_TRUE(saved.ok()) << saved.detail;
  EXPECT_EQ(test_support::TakeFile(file), kNew);
  EXPECT_EQ(test_support::TakeFile(cover), "[cover]\r\n");
  EXPECT_TRUE(faults::OurTemporaries(file).empty());
}

// A hard-linked file is rewritten in place; when the disk fills up half way
// through, the old bytes go back under both names before the failure is told:
// every byte the write went over, not only the old length.
TEST(Root, FullDiskDuringAnInPlaceWritePutsTheOldBytesBack) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  struct Row {
    const char* name;
    const char* section;  // where the long new key goes
  };
  const Row rows[] = {
      {"growth at the end", "notes"},
      {"a change early in the file, moving every byte after it", "misc"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test_support::TempFolder folder;
    SmallDisk disk(folder.path());
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    const fs::path file = folder / "vrelk.ini";
    const std::string old = kOld + "[notes]\r\n" + std::string(16000, ';') + "\r\n";
    test_support::PutFile(file, old);
    fs::create_hard_link(file, folder / "second-name.ini");

    platform::ProfileFile profile = platform::ProfileFile::Load(file.string());
    ASSERT_TRUE(profile.Write(row.section, "long", std::string(60000, 'x')).ok());
    const platform::Status saved = profile.Save();
    EXPECT_EQ(saved.cause, platform::FailureCause::DiskFull) << saved.detail;
    EXPECT_EQ(test_support::TakeFile(file), old);
    EXPECT_EQ(test_support::TakeFile(folder / "second-name.ini"), old);
    EXPECT_FALSE(fs::exists(faults::RollbackCopy(file)));
    EXPECT_TRUE(faults::OurTemporaries(file).empty());
  }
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
      fs::permissions(target,
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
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
