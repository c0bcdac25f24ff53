// Recovery after a save that a crash cut short while it rewrote the file in
// place: the old bytes go back only into the same file while it is as the
// crash left it; a file changed since stays as it is and the old bytes are
// kept where the user can find them; a damaged copy is never written over
// the file. And names of ours taken by something that is not ours.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/files/FileStore.h"
#include "platform/files/InPlaceRewrite.h"
#include "platform/files/TempFileName.h"
#include "platform/profile/ProfileFile.h"
#include "tests/support/NumberedLines.h"
#include "tests/support/SymbolicLink.h"
#include "tests/support/TempFolder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using platform::FailureCause;
using test_support::NumberedLines;
using test_support::PutFile;
using test_support::TakeFile;
using test_support::TempFolder;

using test_support::ProgramPath;

struct Crash {};

// A save of a hard-linked file (so: in place) that stops after `written`
// bytes of the new contents, as a crash would: the source throws, so none of
// the save's own clean-up runs. The source is asked once for the rollback
// copy, then for the file.
void SaveCutShort(const fs::path& file, const std::string& next, std::size_t written) {
  int asked = 0;
  try {
    static_cast<void>(platform::ReplaceFileAtomically(
        ProgramPath(file), [&](const platform::ByteSink& sink) {
          if (++asked == 1) return sink(next);
          sink(next.substr(0, written));
          throw Crash{};
        }));
  } catch (const Crash&) {
    return;
  }
  ADD_FAILURE() << "the save was not cut short";
}

void Overwrite(const fs::path& path, std::size_t offset, const std::string& bytes) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(offset));
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

enum class Ends { OldBytesBack, FileAsItWas, RefusedCopyKept };

struct RecoveryCase {
  const char* name;
  std::size_t newLength;
  std::size_t written;  // of the new bytes, before the crash
  // What happened after the crash, before the next start.
  std::function<void(const fs::path& file, const fs::path& copy, const std::string& old)> after;
  Ends ends;
};

const std::size_t kOldLength = 3000;
const std::string kOld = "[a]\r\nk=old\r\n";
const std::string kNew = "[a]\r\nk=new\r\nz=1\r\n";

void Nothing(const fs::path&, const fs::path&, const std::string&) {}

// The rollback copy as the program's earlier versions made it: a 32-byte
// header naming the old bytes' length in 13 hex digits, then the old bytes.
std::string EarlierVersionCopy(const std::string& old) {
  char digits[14];
  std::snprintf(digits, sizeof digits, "%013llx", static_cast<unsigned long long>(old.size()));
  return std::string("rozaZIDI rollback ") + digits + "\n" + old;
}

TEST(Recovery, PutsTheOldBytesBackOnlyIntoTheFileAsTheCrashLeftIt) {
  const std::size_t header = platform::files::kRollbackHeaderSize;
  const RecoveryCase cases[] = {
      {"crash before the first new byte", 4000, 0, Nothing, Ends::OldBytesBack},
      {"torn: new bytes over the start of the old", 4000, 1000, Nothing, Ends::OldBytesBack},
      {"torn: every new byte written, the old end still there", 2000, 2000, Nothing,
       Ends::OldBytesBack},
      {"torn: new bytes past the old end", 5000, 4000, Nothing, Ends::OldBytesBack},
      {"torn: every new byte written, longer than the old", 5000, 5000, Nothing,
       Ends::OldBytesBack},
      {"torn, then a put-back of the old bytes cut short", 4000, 2500,
       [](const fs::path& file, const fs::path&, const std::string& old) {
         Overwrite(file, 0, old.substr(0, 700));
       },
       Ends::OldBytesBack},
      {"rewritten in place by another program since", 4000, 1000,
       [](const fs::path& file, const fs::path&, const std::string&) {
         PutFile(file, "[other]\r\nwritten=since\r\n");
       },
       Ends::FileAsItWas},
      {"one byte of the torn file changed since", 4000, 1000,
       [](const fs::path& file, const fs::path&, const std::string&) {
         Overwrite(file, 2000, "#");
       },
       Ends::FileAsItWas},
      {"the old bytes with one changed, written in place since", 4000, 0,
       [](const fs::path& file, const fs::path&, const std::string& old) {
         PutFile(file, old.substr(0, 10) + "#" + old.substr(11));
       },
       Ends::FileAsItWas},
      {"replaced by rename since: another file", 4000, 1000,
       [](const fs::path& file, const fs::path&, const std::string& old) {
         PutFile(file.parent_path() / "fresh.ini", old);
         fs::rename(file.parent_path() / "fresh.ini", file);
       },
       Ends::FileAsItWas},
      {"the copy's bytes zeros after a whole header", 4000, 1000,
       [header](const fs::path&, const fs::path& copy, const std::string&) {
         Overwrite(copy, header, std::string(fs::file_size(copy) - header, '\0'));
       },
       Ends::RefusedCopyKept},
      {"the copy shorter than its header says", 4000, 1000,
       [](const fs::path&, const fs::path& copy, const std::string&) {
         fs::resize_file(copy, fs::file_size(copy) - 1);
       },
       Ends::RefusedCopyKept},
      {"one digit of the header's file line changed", 4000, 1000,
       [](const fs::path&, const fs::path& copy, const std::string&) {
         // "rozaZIDI rollback 2\n" then "file " and the volume's digits.
         std::string bytes = TakeFile(copy);
         bytes[30] = bytes[30] == '0' ? '1' : '0';
         PutFile(copy, bytes);
       },
       Ends::RefusedCopyKept},
      {"a byte of the copy's old bytes changed", 4000, 1000,
       [header](const fs::path&, const fs::path& copy, const std::string&) {
         Overwrite(copy, header + 100, "#");
       },
       Ends::RefusedCopyKept},
      // An earlier version's copy names only the old bytes' length: the file,
      // torn or not, cannot be checked against it.
      {"a copy of the earlier version", 4000, 1000,
       [](const fs::path&, const fs::path& copy, const std::string& old) {
         PutFile(copy, EarlierVersionCopy(old));
       },
       Ends::FileAsItWas},
      {"a copy of the earlier version, shorter than its header says", 4000, 1000,
       [](const fs::path&, const fs::path& copy, const std::string& old) {
         PutFile(copy, EarlierVersionCopy(old).substr(0, 32 + old.size() - 1));
       },
       Ends::RefusedCopyKept},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const fs::path file = folder / "vrelk.ini";
    const fs::path other = folder / "other-name.ini";
    const fs::path copy = folder / platform::temp_name::Rollback("vrelk.ini");
    const std::string old = NumberedLines("old", kOldLength);
    PutFile(file, old);
    fs::create_hard_link(file, other);
    SaveCutShort(file, NumberedLines("new", c.newLength), c.written);
    if (!fs::exists(copy)) {
      ADD_FAILURE() << "no rollback copy left";
      continue;
    }
    c.after(file, copy, old);
    const std::string before = TakeFile(file);
    const std::string copyBefore = TakeFile(copy);

    const platform::ProfileFile loaded = platform::ProfileFile::Load(ProgramPath(file));
    switch (c.ends) {
      case Ends::OldBytesBack:
        EXPECT_TRUE(loaded.loadStatus().ok()) << loaded.loadStatus().detail;
        EXPECT_EQ(TakeFile(file), old);
        EXPECT_EQ(TakeFile(other), old);
        EXPECT_TRUE(loaded.keptCopies().empty());
        EXPECT_FALSE(fs::exists(copy));
        break;
      case Ends::FileAsItWas: {
        EXPECT_TRUE(loaded.loadStatus().ok()) << loaded.loadStatus().detail;
        EXPECT_EQ(TakeFile(file), before);
        EXPECT_FALSE(fs::exists(copy));
        EXPECT_EQ(loaded.keptCopies().size(), 1u);
        if (loaded.keptCopies().size() != 1) break;
        const fs::path kept = fs::u8path(loaded.keptCopies()[0]);
        EXPECT_EQ(kept.parent_path(), folder.path());
        EXPECT_EQ(kept.filename().string().rfind("vrelk.ini.rozazidi-saved-", 0), 0u)
            << kept.filename();
        EXPECT_EQ(TakeFile(kept), old) << "exactly the old bytes, without a header";
        break;
      }
      case Ends::RefusedCopyKept:
        EXPECT_EQ(loaded.loadStatus().cause, FailureCause::RollbackUnreadable);
        EXPECT_EQ(fs::u8path(loaded.loadStatus().file), copy);
        EXPECT_EQ(TakeFile(file), before);
        EXPECT_EQ(TakeFile(copy), copyBefore);
        EXPECT_TRUE(loaded.keptCopies().empty());
        break;
    }
  }
}

// A save that shrinks the file, cut short, then the put-back of the old bytes
// cut short as well (a second crash, a full disk): the file is left at any
// length between the new and the old, a leading part of the old bytes. It is
// torn, and gets the old bytes back.
TEST(Recovery, AShrinkingSaveTornAtAnyLengthGetsTheOldBytesBack) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  const fs::path copy = folder / platform::temp_name::Rollback("vrelk.ini");
  const std::string old = NumberedLines("old", 3000);
  const std::string next = NumberedLines("new", 2000);
  PutFile(file, old);
  fs::create_hard_link(file, folder / "other-name.ini");
  SaveCutShort(file, next, next.size());
  ASSERT_TRUE(fs::exists(copy)) << "no rollback copy left";
  const std::string copyBytes = TakeFile(copy);
#ifdef _WIN32
  const std::size_t step = 37;  // each start costs more under Wine
#else
  const std::size_t step = 1;
#endif
  for (std::size_t length = next.size(); length <= old.size(); length += step) {
    SCOPED_TRACE("left at " + std::to_string(length) + " bytes");
    PutFile(copy, copyBytes);
    PutFile(file, old.substr(0, length));  // in place: the same file
    const platform::ProfileFile loaded = platform::ProfileFile::Load(ProgramPath(file));
    ASSERT_TRUE(loaded.loadStatus().ok()) << loaded.loadStatus().detail;
    ASSERT_EQ(TakeFile(file), old);
    ASSERT_TRUE(loaded.keptCopies().empty());
    ASSERT_FALSE(fs::exists(copy));
  }
}

// The file gone since the crash: nothing to put the old bytes into; they are
// kept beside, and the next start finds no file.
TEST(Recovery, OldBytesOfAFileRemovedSinceAreKept) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  const std::string old = NumberedLines("old", kOldLength);
  PutFile(file, old);
  fs::create_hard_link(file, folder / "other-name.ini");
  SaveCutShort(file, NumberedLines("new", 4000), 1000);
  fs::remove(file);
  std::vector<std::string> kept;
  ASSERT_TRUE(platform::RecoverInterruptedSave(ProgramPath(file), kept).ok());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(TakeFile(fs::u8path(kept[0])), old);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(folder / platform::temp_name::Rollback("vrelk.ini")));
}

// Something that is not ours, made under a name of ours by a row.
struct Stranger {
  const char* name;
  // False when it cannot be made here; notPermitted then says whether the system
  // lets this user make no such thing (the row is then skipped, not failed).
  std::function<bool(const fs::path& at, const fs::path& outside, std::string* notPermitted)> make;
  // It and what it points to, as they were.
  std::function<void(const fs::path& at, const fs::path& outside)> expectAsItWas;
  bool onlyAtTheRollbackName;
};

const std::string kPrecious = "[precious]\r\nkeep=me\r\n";

bool LinkToFileOutside(const fs::path& at, const fs::path& outside, std::string* notPermitted) {
  PutFile(outside / "target.ini", kPrecious);
  return test_support::MakeSymbolicLink(outside / "target.ini", at, notPermitted);
}

void ExpectLinkToFileOutside(const fs::path& at, const fs::path& outside) {
  EXPECT_EQ(TakeFile(outside / "target.ini"), kPrecious);
  EXPECT_EQ(TakeFile(at), kPrecious) << "the link is gone";
}

bool LinkToFolderOutside(const fs::path& at, const fs::path& outside, std::string* notPermitted) {
  fs::create_directory(outside / "folder");
  PutFile(outside / "folder" / "inner.ini", kPrecious);
  return test_support::MakeSymbolicLink(outside / "folder", at, notPermitted);
}

void ExpectLinkToFolderOutside(const fs::path& at, const fs::path& outside) {
  EXPECT_EQ(TakeFile(outside / "folder" / "inner.ini"), kPrecious);
  EXPECT_EQ(TakeFile(at / "inner.ini"), kPrecious) << "the link is gone";
}

bool Folder(const fs::path& at, const fs::path&, std::string*) {
  fs::create_directory(at);
  PutFile(at / "inner.ini", kPrecious);
  return true;
}

void ExpectFolder(const fs::path& at, const fs::path&) {
  EXPECT_TRUE(fs::is_directory(at));
  EXPECT_EQ(TakeFile(at / "inner.ini"), kPrecious);
}

bool UsersOwnFile(const fs::path& at, const fs::path&, std::string*) {
  PutFile(at, kPrecious);
  return true;
}

void ExpectUsersOwnFile(const fs::path& at, const fs::path&) { EXPECT_EQ(TakeFile(at), kPrecious); }

// A start, a save, a save in place, another start: what is not ours stays
// as it is; a save that needs the name it holds fails, naming it. What this
// user may not make here (a link without the right to make one) is skipped,
// and the test with it, once every other row has run.
TEST(NamesOfOurs, WhatIsNotOursIsNeverFollowedNorDeleted) {
  const Stranger strangers[] = {
      {"a symbolic link to a file outside the folder", LinkToFileOutside, ExpectLinkToFileOutside,
       false},
      {"a symbolic link to a folder outside", LinkToFolderOutside, ExpectLinkToFolderOutside,
       false},
      {"a folder", Folder, ExpectFolder, false},
      {"a file of the user's", UsersOwnFile, ExpectUsersOwnFile, true},
  };
  const std::string rollback = platform::temp_name::Rollback("vrelk.ini");
  const std::string names[] = {
      rollback,
      platform::temp_name::Make("vrelk.ini", 0x0badc0de),
      platform::temp_name::MakeBackup("vrelk.ini", 0x0badc0de),
      platform::temp_name::MakeRollbackStaging("vrelk.ini", 0x0badc0de),
  };
  std::set<std::string> notMade;
  for (const auto& stranger : strangers) {
    for (const std::string& name : names) {
      if (stranger.onlyAtTheRollbackName && name != rollback) continue;
      SCOPED_TRACE(std::string(stranger.name) + " named " + name);
      TempFolder folder;
      const fs::path client = folder / "client";
      const fs::path outside = folder / "outside";
      fs::create_directory(client);
      fs::create_directory(outside);
      const fs::path file = client / "vrelk.ini";
      const fs::path at = client / name;
      PutFile(file, kOld);
      std::string notPermitted;
      if (!stranger.make(at, outside, &notPermitted)) {
        if (notPermitted.empty()) {
          ADD_FAILURE() << "cannot be made here";
        } else {
          notMade.insert(std::string(stranger.name) + ": " + notPermitted);
        }
        continue;
      }
      const platform::ProfileFile first = platform::ProfileFile::Load(ProgramPath(file));
      EXPECT_TRUE(first.loadStatus().ok()) << first.loadStatus().detail;
      const platform::Status swapped = platform::ReplaceFileAtomically(ProgramPath(file), kNew);
      EXPECT_TRUE(swapped.ok()) << swapped.detail;
      fs::create_hard_link(file, client / "other-name.ini");  // in place from now on
      const platform::Status inPlace = platform::ReplaceFileAtomically(ProgramPath(file), kOld);
      if (name == rollback) {
        EXPECT_EQ(inPlace.cause, FailureCause::NameTaken) << inPlace.detail;
        EXPECT_EQ(fs::u8path(inPlace.file), at);
        EXPECT_EQ(TakeFile(file), kNew);
      } else {
        EXPECT_TRUE(inPlace.ok()) << inPlace.detail;
        EXPECT_EQ(TakeFile(file), kOld);
      }
      const platform::ProfileFile again = platform::ProfileFile::Load(ProgramPath(file));
      EXPECT_TRUE(again.loadStatus().ok()) << again.loadStatus().detail;
      EXPECT_TRUE(again.keptCopies().empty());
      stranger.expectAsItWas(at, outside);
    }
  }
  if (!notMade.empty()) {
    std::string rows;
    for (const std::string& row : notMade) rows += (rows.empty() ? "" : "; ") + row;
    GTEST_SKIP() << "not made here, so not tried: " << rows;
  }
}

#ifndef _WIN32

// A FIFO under each name of ours: nothing waits on it, nothing deletes it.
// The start and the saves run apart, under a deadline; one that hangs is
// released by a writer opening the FIFO.
TEST(NamesOfOurs, AFifoIsNeverOpenedToWaitOnIt) {
  const std::string names[] = {
      platform::temp_name::Rollback("vrelk.ini"),
      platform::temp_name::Make("vrelk.ini", 0x0badc0de),
      platform::temp_name::MakeBackup("vrelk.ini", 0x0badc0de),
      platform::temp_name::MakeRollbackStaging("vrelk.ini", 0x0badc0de),
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    TempFolder folder;
    const fs::path file = folder / "vrelk.ini";
    const fs::path fifo = folder / name;
    PutFile(file, kOld);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto run = std::async(std::launch::async, [&] {
      const bool loaded = platform::ProfileFile::Load(file.string()).loadStatus().ok();
      const bool saved = platform::ReplaceFileAtomically(file.string(), kNew).ok();
      return loaded && saved;
    });
    if (run.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "the start or the save waits on the FIFO";
      const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      run.wait();
      if (writer >= 0) close(writer);
      continue;
    }
    EXPECT_TRUE(run.get());
    struct stat info {};
    EXPECT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
  }
}

// A rollback copy that another user made (in a folder others may write, as
// a shared client folder): whatever its header says, it is not this file's
// own; it is neither put back nor deleted, and the file stays as it is.
TEST(Recovery, ACopyOfAnotherUserIsLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  const fs::path copy = folder / platform::temp_name::Rollback("vrelk.ini");
  const std::string old = NumberedLines("old", kOldLength);
  PutFile(file, old);
  fs::create_hard_link(file, folder / "other-name.ini");
  SaveCutShort(file, NumberedLines("new", 4000), 1000);
  ASSERT_TRUE(fs::exists(copy));
  ASSERT_EQ(chown(copy.c_str(), 65534, 65534), 0);  // nobody's
  const std::string torn = TakeFile(file);
  const std::string copyBytes = TakeFile(copy);
  const platform::ProfileFile loaded = platform::ProfileFile::Load(file.string());
  EXPECT_TRUE(loaded.loadStatus().ok()) << loaded.loadStatus().detail;
  EXPECT_EQ(TakeFile(file), torn);
  EXPECT_EQ(TakeFile(copy), copyBytes);
  EXPECT_TRUE(loaded.keptCopies().empty());
}

// vrelk.ini itself a FIFO: the start says it cannot read it, without waiting
// on it, and leaves it as it is.
TEST(Recovery, AFifoUnderTheFilesNameIsUnreadableAtOnce) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  auto load = std::async(std::launch::async, [&] {
    return platform::ProfileFile::Load(file.string()).loadStatus().cause;
  });
  if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    const int writer = open(file.c_str(), O_WRONLY | O_NONBLOCK);
    load.wait();
    if (writer >= 0) close(writer);
    FAIL() << "the start waits on the FIFO";
  }
  EXPECT_EQ(load.get(), FailureCause::Unreadable);
  struct stat info {};
  EXPECT_EQ(lstat(file.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// Names of ours in another letter case are other names here: a user's files.
TEST(NamesOfOurs, OtherLetterCaseIsAnotherNameNatively) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  PutFile(file, kOld);
  const fs::path strangers[] = {
      folder / "vrelk.ini.ROZAZIDI-ROLLBACK",
      folder / "vrelk.ini.rozazidi-0BADC0DE.tmp",
      folder / "Vrelk.ini.rozazidi-0badc0de.bak",
      folder / "vrelk.ini.rozazidi-rollback.rozazidi-0badc0de.TMP",
  };
  for (const auto& path : strangers) PutFile(path, kPrecious);
  EXPECT_TRUE(platform::ProfileFile::Load(file.string()).loadStatus().ok());
  EXPECT_TRUE(platform::ReplaceFileAtomically(file.string(), kNew).ok());
  fs::create_hard_link(file, folder / "other-name.ini");
  EXPECT_TRUE(platform::ReplaceFileAtomically(file.string(), kOld).ok());
  for (const auto& path : strangers) EXPECT_EQ(TakeFile(path), kPrecious) << path;
}

#endif

}  // namespace
