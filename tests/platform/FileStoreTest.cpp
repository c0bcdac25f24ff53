// Reading and replacing whole files: a failure leaves the old file exactly as
// it was, says why, and leaves no temporary file behind.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/FileStore.h"
#include "platform/files/InPlaceRewrite.h"
#include "platform/files/TempFileName.h"
#include "platform/files/TurnWaits.h"
#include "tests/support/EnvironmentGuard.h"
#include "tests/support/TempFolder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using platform::FailureCause;
using test_support::PutFile;
using test_support::TakeFile;
using test_support::TempFolder;

using test_support::ProgramPath;

// Files in the folder other than the given ones: leftovers of a replacement.
std::size_t OtherEntries(const fs::path& folder, const std::vector<std::string>& keep) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    bool kept = false;
    for (const auto& name : keep) kept = kept || entry.path().filename() == name;
    if (!kept) ++count;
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
  EXPECT_TRUE(read.status.ok());
  EXPECT_TRUE(read.found);
  EXPECT_EQ(read.bytes, bytes);
  for (const fs::path& missing : {folder / "absent.ini", folder / "absent" / "vrelk.ini"}) {
    const auto absent = platform::ReadWholeFile(ProgramPath(missing));
    EXPECT_TRUE(absent.status.ok()) << absent.status.detail;
    EXPECT_FALSE(absent.found);
  }
  fs::create_directory(folder / "dir.ini");
  const auto directory = platform::ReadWholeFile(ProgramPath(folder / "dir.ini"));
  EXPECT_EQ(directory.status.cause, FailureCause::Unreadable);
  EXPECT_FALSE(directory.status.detail.empty());
}

TEST(FileStore, BackslashesSeparateFolders) {
  TempFolder folder;
  fs::create_directory(folder / "sub");
  PutFile(folder / "sub" / "vrelk.ini", kOld);
  const std::string path = folder.programPath() + "\\sub\\vrelk.ini";
  EXPECT_EQ(platform::ReadWholeFile(path).bytes, kOld);
  EXPECT_TRUE(platform::ReplaceFileAtomically(path, kNew).ok());
  EXPECT_EQ(TakeFile(folder / "sub" / "vrelk.ini"), kNew);
}

// As on Windows, a name that differs only in letter case names the same file,
// and the file keeps the letter case of its name.
TEST(FileStore, LetterCaseOfTheNameIsIgnoredAndKept) {
  TempFolder folder;
  PutFile(folder / "VRELK.INI", kOld);
  const std::string path = folder.programPath() + "\\vrelk.ini";
  EXPECT_EQ(platform::ReadWholeFile(path).bytes, kOld);
  EXPECT_TRUE(platform::ReplaceFileAtomically(path, kNew).ok());
  EXPECT_EQ(TakeFile(folder / "VRELK.INI"), kNew);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("rf", 0) != 0) names.push_back(name);  // Wine leaves an empty rfXXXX.tmp
  }
  EXPECT_EQ(names, std::vector<std::string>{"VRELK.INI"});
}

TEST(FileStore, ReplacesAndCreates) {
  TempFolder folder;
  PutFile(folder / "vrelk.ini", kOld);
  const auto replaced = platform::ReplaceFileAtomically(ProgramPath(folder / "vrelk.ini"), kNew);
  EXPECT_TRUE(replaced.ok()) << replaced.detail;
  EXPECT_EQ(TakeFile(folder / "vrelk.ini"), kNew);
  const auto created = platform::ReplaceFileAtomically(ProgramPath(folder / "new.ini"), kNew);
  EXPECT_TRUE(created.ok()) << created.detail;
  EXPECT_EQ(TakeFile(folder / "new.ini"), kNew);
}

// The pieces of a source reach the temporary file as they come, not gathered
// first: when the second piece is asked for, the first is already written.
TEST(FileStore, PiecesAreWrittenAsTheyCome) {
  TempFolder folder;
  PutFile(folder / "vrelk.ini", kOld);
  const std::string first(100000, 'a');
  const std::string second = "\r\n[b]\r\nk=v\r\n";
  std::uintmax_t writtenBeforeSecond = 0;
  const platform::ContentSource source = [&](const platform::ByteSink& sink) {
    sink(first);
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      if (platform::temp_name::IsOurs("vrelk.ini", entry.path().filename().string())) {
        writtenBeforeSecond = fs::file_size(entry.path());
      }
    }
    sink(second);
  };
  ASSERT_TRUE(platform::ReplaceFileAtomically(ProgramPath(folder / "vrelk.ini"), source).ok());
  EXPECT_EQ(writtenBeforeSecond, first.size());
  EXPECT_EQ(TakeFile(folder / "vrelk.ini"), first + second);
}

TEST(FileStore, RefusalsNameTheirCauseAndLeaveTheOldFileWhole) {
  TempFolder folder;
  fs::create_directory(folder / "dir.ini");
  const auto directory = platform::ReplaceFileAtomically(ProgramPath(folder / "dir.ini"), kNew);
  EXPECT_EQ(directory.cause, FailureCause::Other);
  EXPECT_FALSE(directory.detail.empty());
  EXPECT_TRUE(fs::is_directory(folder / "dir.ini"));

  const auto missingFolder =
      platform::ReplaceFileAtomically(ProgramPath(folder / "absent" / "vrelk.ini"), kNew);
  EXPECT_EQ(missingFolder.cause, FailureCause::FolderMissing) << missingFolder.detail;
  EXPECT_FALSE(fs::exists(folder / "absent"));
  EXPECT_EQ(OtherEntries(folder.path(), {"dir.ini"}), 0u);
}

TEST(FileStore, LeftoverTemporariesOfOursAreRemovedByTheNextWrite) {
  TempFolder folder;
  PutFile(folder / "vrelk.ini", kOld);
  const fs::path old = folder / "vrelk.ini.rozazidi-0badf00d.tmp";
  const fs::path otherCase = folder / "VRELK.INI.rozazidi-12345678.tmp";
  const fs::path staging = folder / "vrelk.ini.rozazidi-rollback.rozazidi-0000cafe.tmp";
  const fs::path backup = folder / "vrelk.ini.rozazidi-0000beef.bak";
  const fs::path foreign = folder / "other.ini.rozazidi-0badf00d.tmp";
  const fs::path lookalike = folder / "vrelk.ini.backup.tmp";
  for (const auto& path : {old, otherCase, staging, backup, foreign, lookalike})
    PutFile(path, "partial");
  fs::last_write_time(old, fs::last_write_time(old) - std::chrono::hours(1));

  EXPECT_TRUE(platform::ReplaceFileAtomically(ProgramPath(folder / "vrelk.ini"), kNew).ok());
  EXPECT_FALSE(fs::exists(old));
  EXPECT_FALSE(fs::exists(staging));
#ifdef _WIN32
  EXPECT_FALSE(fs::exists(otherCase)) << "the same name to Windows";
#else
  EXPECT_EQ(TakeFile(otherCase), "partial") << "another name here: not ours";
#endif
  // A backup holding other bytes than the file may be the only copy of an
  // old file: kept under a visible name, not deleted.
  EXPECT_FALSE(fs::exists(backup));
  std::vector<std::string> saved;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("vrelk.ini.rozazidi-saved-", 0) == 0) saved.push_back(TakeFile(entry.path()));
  }
  EXPECT_EQ(saved, std::vector<std::string>{"partial"});
  EXPECT_TRUE(fs::exists(foreign));
  EXPECT_TRUE(fs::exists(lookalike));
}

// Another program's write while the new contents are being written, after
// every check the save makes before it writes: the check right before the
// swap finds it, and the save leaves that program's file as it is.
TEST(FileStore, ReplacingWhatWasReadChecksRightBeforeTheSwap) {
  const std::string kTheirs = "[a]\r\nk=theirs\r\n";
  struct Row {
    const char* name;
    bool fileAtRead;
    std::function<void(const fs::path& file)> otherWriter;
    const char* after;  // nullptr: no file
  };
  const Row rows[] = {
      {"rewrite in place", true, [&](const fs::path& file) { PutFile(file, kTheirs); },
       kTheirs.c_str()},
      {"delete, then create", true,
       [&](const fs::path& file) {
         fs::remove(file);
         PutFile(file, kTheirs);
       },
       kTheirs.c_str()},
      {"rename over", true,
       [&](const fs::path& file) {
         PutFile(file.string() + ".sync-tmp", kTheirs);
         fs::rename(file.string() + ".sync-tmp", file);
       },
       kTheirs.c_str()},
      {"delete", true, [&](const fs::path& file) { fs::remove(file); }, nullptr},
      {"create where there was none", false,
       [&](const fs::path& file) { PutFile(file, kTheirs); }, kTheirs.c_str()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const fs::path file = folder / "vrelk.ini";
    if (row.fileAtRead) PutFile(file, kOld);
    platform::FileTurn turn;
    ASSERT_TRUE(platform::FileTurn::Take(ProgramPath(file), turn).ok());
    const platform::FileRead read = platform::ReadWholeFile(ProgramPath(file));
    ASSERT_EQ(read.found, row.fileAtRead);
    bool first = true;
    const platform::ContentSource contents = [&](const platform::ByteSink& sink) {
      if (first) row.otherWriter(file);
      first = false;
      sink(kNew);
    };
    platform::Patience patience;
    platform::FileVersion written;
    const platform::Status saved =
        platform::ReplaceReadFile(turn, ProgramPath(file), read, contents, patience, written);
    EXPECT_EQ(saved.cause, FailureCause::ChangedMeanwhile) << saved.detail;
    EXPECT_FALSE(saved.detail.empty());
    EXPECT_FALSE(first) << "the contents were never asked for";
    if (row.after == nullptr) {
      EXPECT_FALSE(fs::exists(file));
      EXPECT_EQ(OtherEntries(folder.path(), {}), 0u);
    } else {
      EXPECT_EQ(TakeFile(file), row.after);
      EXPECT_EQ(OtherEntries(folder.path(), {"vrelk.ini"}), 0u);
    }
  }
}

// Every name of one file gives the same turn (letter case, which Windows
// ignores; either separator; a file not made yet): a second taker waits until
// the first lets go.
TEST(FileStore, EveryNameOfAFileSharesOneTurn) {
  struct Row {
    const char* name;
    bool fileExists;
    const char* held;
    const char* taken;
  };
  const Row rows[] = {
      {"same name", true, "\\vrelk.ini", "\\vrelk.ini"},
      {"other letter case", true, "\\vrelk.ini", "\\VRELK.Ini"},
      {"other separator", true, "\\vrelk.ini", "/vrelk.ini"},
      {"file not made yet, other letter case", false, "\\vrelk.ini", "\\Vrelk.INI"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    if (row.fileExists) PutFile(folder / "vrelk.ini", kOld);
    auto first = std::make_unique<platform::FileTurn>();
    ASSERT_TRUE(platform::FileTurn::Take(folder.programPath() + row.held, *first).ok());
    std::atomic<bool> letGo{false};
    std::atomic<bool> took{false};
    bool tookAfterLetGo = false;
    platform::Status taken;
    std::thread second([&] {
      platform::FileTurn turn;
      taken = platform::FileTurn::Take(folder.programPath() + row.taken, turn);
      tookAfterLetGo = letGo.load();
      took = true;
    });
    // A taker of the same turn finds it held and waits; one of another turn
    // takes that at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (platform::TurnTakersWaiting() == 0 && !took && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(platform::TurnTakersWaiting(), 1) << "the second taker does not wait";
    EXPECT_FALSE(took) << "the second turn did not wait for the first";
    letGo = true;
    first.reset();
    second.join();
    EXPECT_TRUE(taken.ok()) << taken.detail;
    EXPECT_TRUE(tookAfterLetGo) << "the second turn did not wait for the first";
  }
}

#ifndef _WIN32

bool Chattr(const char* flag, const fs::path& path) {
  const std::string command =
      std::string("chattr ") + flag + " '" + path.string() + "' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

class ImmutableGuard {
 public:
  explicit ImmutableGuard(fs::path path) : path_(std::move(path)) {}
  ~ImmutableGuard() { Chattr("-i", path_); }

 private:
  fs::path path_;
};

// A temporary file that another copy of the program is writing right now
// (it holds the file's lock) is not taken for a leftover.
TEST(FileStore, TemporaryAnotherSaveHoldsIsLeftAlone) {
  TempFolder folder;
  PutFile(folder / "vrelk.ini", kOld);
  const fs::path busy = folder / "vrelk.ini.rozazidi-00c0ffee.tmp";
  PutFile(busy, "being written");
  const int fd = open(busy.c_str(), O_RDONLY);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  EXPECT_TRUE(platform::ReplaceFileAtomically(ProgramPath(folder / "vrelk.ini"), kNew).ok());
  EXPECT_EQ(TakeFile(busy), "being written");
  close(fd);
}

TEST(FileStore, ReadOnlyFileIsRefused) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  PutFile(file, kOld);
  chmod(file.c_str(), 0444);
  const auto byMode = platform::ReplaceFileAtomically(file.string(), kNew);
  EXPECT_EQ(byMode.cause, FailureCause::ReadOnly);
  EXPECT_EQ(TakeFile(file), kOld);
  chmod(file.c_str(), 0644);

  ImmutableGuard guard(file);
  if (!Chattr("+i", file)) GTEST_SKIP() << "chattr +i is not available here";
  const auto immutable = platform::ReplaceFileAtomically(file.string(), kNew);
  // Not the read-only attribute the user can untick: the system refuses.
  EXPECT_EQ(immutable.cause, FailureCause::AccessDenied);
  EXPECT_EQ(TakeFile(file), kOld);
  EXPECT_EQ(OtherEntries(folder.path(), {"vrelk.ini"}), 0u);
}

using test_support::EnvironmentGuard;

// A folder that takes no new file, with a file this user may write: written
// in place, the rollback copy kept in this user's state folder meanwhile; where
// there is no state folder either, refused with the file as it was.
TEST(FileStore, FolderRefusingNewFilesIsWrittenInPlaceBehindACopyOfTheUsers) {
  TempFolder folder;
  const fs::path sub = folder / "client";
  fs::create_directory(sub);
  const fs::path state = folder / "state";
  PutFile(sub / "vrelk.ini", kOld);
  chmod(sub.c_str(), 0555);
  ImmutableGuard guard(sub);
  // Folder modes do not stop root: make the folder immutable then.
  if (geteuid() == 0 && !Chattr("+i", sub)) {
    chmod(sub.c_str(), 0755);
    GTEST_SKIP() << "chattr +i is not available here";
  }
  {
    EnvironmentGuard noState("XDG_STATE_HOME", "");
    EnvironmentGuard noHome("HOME", (folder / "absent" / "home").string());
    const auto refused = platform::ReplaceFileAtomically((sub / "vrelk.ini").string(), kNew);
    EXPECT_EQ(refused.cause, FailureCause::FolderRefusesNewFiles) << refused.detail;
    EXPECT_FALSE(refused.detail.empty());
    EXPECT_EQ(TakeFile(sub / "vrelk.ini"), kOld);
  }
  {
    EnvironmentGuard ownState("XDG_STATE_HOME", state.string());
    const auto written = platform::ReplaceFileAtomically((sub / "vrelk.ini").string(), kNew);
    EXPECT_TRUE(written.ok()) << written.detail;
    EXPECT_EQ(TakeFile(sub / "vrelk.ini"), kNew);
    EXPECT_FALSE(fs::exists(state / "rozaZIDI"))
        << "the copy, and the folder it made empty, go once the file is written";
  }
  EXPECT_EQ(OtherEntries(sub, {"vrelk.ini"}), 0u);
  Chattr("-i", sub);
  chmod(sub.c_str(), 0755);
}

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The file keeps its mode; a new file gets the umask's; and until it has the
// old file's mode the temporary file is this user's alone.
TEST(FileStore, ModesAreKeptAndTheTemporaryFileIsPrivate) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  PutFile(file, kOld);
  chmod(file.c_str(), 0664);
  mode_t whileWriting = 0;
  const platform::ContentSource source = [&](const platform::ByteSink& sink) {
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      if (platform::temp_name::IsOurs("vrelk.ini", entry.path().filename().string())) {
        whileWriting = ModeOf(entry.path());
      }
    }
    sink(kNew);
  };
  const mode_t mask = umask(002);
  EXPECT_TRUE(platform::ReplaceFileAtomically(file.string(), source).ok());
  EXPECT_TRUE(platform::ReplaceFileAtomically((folder / "new.ini").string(), kNew).ok());
  umask(mask);
  EXPECT_EQ(whileWriting, 0600u);
  EXPECT_EQ(ModeOf(file), 0664u);
  EXPECT_EQ(ModeOf(folder / "new.ini"), 0664u);
}

TEST(FileStore, SymbolicLinkIsWrittenThrough) {
  TempFolder folder;
  fs::create_directory(folder / "real");
  PutFile(folder / "real" / "vrelk.ini", kOld);
  fs::create_symlink("real/vrelk.ini", folder / "link.ini");
  fs::create_symlink(folder / "link.ini", folder / "chain.ini");
  EXPECT_TRUE(platform::ReplaceFileAtomically((folder / "chain.ini").string(), kNew).ok());
  EXPECT_TRUE(fs::is_symlink(folder / "link.ini"));
  EXPECT_TRUE(fs::is_symlink(folder / "chain.ini"));
  EXPECT_EQ(TakeFile(folder / "real" / "vrelk.ini"), kNew);
  EXPECT_EQ(OtherEntries(folder / "real", {"vrelk.ini"}), 0u);
}

// Every name of a hard-linked file sees the new bytes, and the link stays.
TEST(FileStore, HardLinkedFileIsWrittenForEveryName) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  PutFile(file, kOld);
  fs::create_hard_link(file, folder / "other-name.ini");
  for (const std::string& next : {kNew, std::string("[short]\r\n"), kNew + kNew}) {
    ASSERT_TRUE(platform::ReplaceFileAtomically(file.string(), next).ok());
    EXPECT_EQ(TakeFile(file), next);
    EXPECT_EQ(TakeFile(folder / "other-name.ini"), next);
  }
  EXPECT_EQ(fs::hard_link_count(file), 2u);
  EXPECT_EQ(OtherEntries(folder.path(), {"vrelk.ini", "other-name.ini"}), 0u);
}

TEST(FileStore, ExtendedAttributesAreKept) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  PutFile(file, kOld);
  if (setxattr(file.c_str(), "user.rozazidi-test", "kept", 4, 0) != 0) {
    GTEST_SKIP() << "this file system keeps no user attributes";
  }
  ASSERT_TRUE(platform::ReplaceFileAtomically(file.string(), kNew).ok());
  char value[16] = {};
  EXPECT_EQ(getxattr(file.c_str(), "user.rozazidi-test", value, sizeof value), 4);
  EXPECT_EQ(std::string(value), "kept");
  EXPECT_EQ(TakeFile(file), kNew);
}

// A save rewriting a hard-linked file in place dies half way (the child's
// exit stands for a crash): the next recovery puts the old bytes back under
// every name and removes the rollback copy.
TEST(FileStore, InPlaceWriteCutShortIsUndoneByTheNextRecovery) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  const std::string old = kOld + std::string(5000, ';');
  PutFile(file, old);
  fs::create_hard_link(file, folder / "other-name.ini");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The source is asked once for the rollback copy, then again for the file.
    int asked = 0;
    const platform::Status saved =
        platform::ReplaceFileAtomically(file.string(), [&](const platform::ByteSink& sink) {
          sink(std::string(3000, 'X'));
          if (++asked == 2) _exit(0);
        });
    _exit(saved.ok() ? 1 : 2);  // the save was not cut short
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const fs::path rollback = folder / platform::temp_name::Rollback("vrelk.ini");
  ASSERT_TRUE(fs::exists(rollback));
  ASSERT_NE(TakeFile(file), old) << "the crash came before the file was touched";

  ASSERT_TRUE(platform::RecoverInterruptedSave(file.string()).ok());
  EXPECT_EQ(TakeFile(file), old);
  EXPECT_EQ(TakeFile(folder / "other-name.ini"), old);
  EXPECT_FALSE(fs::exists(rollback));
}

// A rollback copy cut short while it was made (no whole header) means the file
// was never touched: it is dropped and the file left alone. One that a running
// save holds is left alone and the recovery says so.
TEST(FileStore, RollbackCopiesNotWholeOrHeldAreNotPutBack) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  PutFile(file, kOld);
  const fs::path rollback = folder / platform::temp_name::Rollback("vrelk.ini");
  PutFile(rollback, std::string(platform::files::kRollbackHeaderSize, '\0') + "[a]\r\nk=half");
  EXPECT_TRUE(platform::RecoverInterruptedSave(file.string()).ok());
  EXPECT_EQ(TakeFile(file), kOld);
  EXPECT_FALSE(fs::exists(rollback));

  PutFile(rollback, std::string(platform::files::kRollbackHeaderSize, '\0'));
  const int fd = open(rollback.c_str(), O_RDONLY);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  EXPECT_EQ(platform::RecoverInterruptedSave(file.string()).cause, FailureCause::InUse);
  EXPECT_EQ(platform::ReplaceFileAtomically(file.string(), kNew).cause, FailureCause::InUse);
  EXPECT_TRUE(fs::exists(rollback));
  EXPECT_EQ(TakeFile(file), kOld);
  close(fd);
}

#endif

}  // namespace
