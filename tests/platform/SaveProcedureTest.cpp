// The save procedure over the system's file primitives with failures put in
// where a test cannot make the system fail: a full disk at a chosen byte, a
// crash at a chosen write, another program at a chosen step, a folder that
// takes no new file. Runs natively and under Wine alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/files/InPlaceRewrite.h"
#include "platform/files/SaveProcedure.h"
#include "platform/files/TempFileName.h"
#include "platform/profile/ProfileFile.h"
#include "tests/support/EnvironmentGuard.h"
#include "tests/support/NumberedLines.h"
#include "tests/support/TempFolder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#endif

namespace {

namespace fs = std::filesystem;
using platform::FailureCause;
using platform::Status;
using platform::files::Access;
using platform::files::FileSystem;
using platform::files::Looked;
using platform::files::PlainFile;
using test_support::NumberedLines;
using test_support::ProgramPath;
using test_support::PutFile;
using test_support::TakeFile;
using test_support::TempFolder;

struct Crash {};

// A file of the system's, every call passed on; the test's files below
// change one or two of them.
class ForwardingFile : public PlainFile {
 public:
  explicit ForwardingFile(std::unique_ptr<PlainFile> inner) : inner_(std::move(inner)) {}
  Status ReadAt(std::uint64_t offset, char* buffer, std::size_t size, std::size_t& got) override {
    return inner_->ReadAt(offset, buffer, size, got);
  }
  Status WriteAt(std::uint64_t offset, std::string_view bytes, std::size_t& done) override {
    return inner_->WriteAt(offset, bytes, done);
  }
  Status Resize(std::uint64_t size) override { return inner_->Resize(size); }
  Status Flush() override { return inner_->Flush(); }
  Status Version(platform::FileVersion& version) override { return inner_->Version(version); }
  Status Owner(std::string& owner) override { return inner_->Owner(owner); }
  Status Delete() override { return inner_->Delete(); }
  Status RenameTo(const std::string& path) override { return inner_->RenameTo(path); }
  Status Close() override { return inner_->Close(); }

 protected:
  std::unique_ptr<PlainFile> inner_;
};

// A file whose writes fail (or crash) from a given offset on.
class FaultyFile : public ForwardingFile {
 public:
  enum class Fault { DiskFull, Crash };
  FaultyFile(std::unique_ptr<PlainFile> inner, std::uint64_t from, Fault fault)
      : ForwardingFile(std::move(inner)), from_(from), fault_(fault) {}

  Status WriteAt(std::uint64_t offset, std::string_view bytes, std::size_t& done) override {
    done = 0;
    if (offset + bytes.size() <= from_) return inner_->WriteAt(offset, bytes, done);
    if (fault_ == Fault::Crash && offset == from_) throw Crash{};
    if (offset < from_) {
      Status wrote = inner_->WriteAt(offset, bytes.substr(0, from_ - offset), done);
      if (!wrote.ok()) return wrote;
    }
    if (fault_ == Fault::Crash) throw Crash{};
    return Status::Failed(FailureCause::DiskFull, "no space left (put in by the test)");
  }

 private:
  std::uint64_t from_;
  Fault fault_;
};

// The renames of a swap by two renames, which a test may refuse as a holder
// would (InUse, for the moment), or run something before.
enum class Move { OldOff, NewOn, OldBack };
using MoveRefusal = std::function<bool(Move move)>;

// The old file held by such a swap: its renames away and back go by the refusal.
class HeldFile : public ForwardingFile {
 public:
  HeldFile(std::unique_ptr<PlainFile> inner, std::string target, MoveRefusal& refuse)
      : ForwardingFile(std::move(inner)), target_(std::move(target)), refuse_(refuse) {}
  Status RenameTo(const std::string& path) override {
    if (refuse_(path == target_ ? Move::OldBack : Move::OldOff))
      return Status::Failed(FailureCause::InUse, "held by another program (put in by the test)");
    return inner_->RenameTo(path);
  }

 private:
  std::string target_;
  MoveRefusal& refuse_;
};

// A rollback slot whose copy's writes crash from a given offset on.
class FaultySlot : public platform::files::RollbackSlot {
 public:
  FaultySlot(std::unique_ptr<RollbackSlot> inner, std::uint64_t from)
      : inner_(std::move(inner)), from_(from) {}
  Status Create(std::unique_ptr<platform::files::OpenFile>& copy) override {
    Status made = inner_->Create(copy);
    if (made.ok()) copy = std::make_unique<CrashingCopy>(std::move(copy), from_);
    return made;
  }
  Status Remove(std::unique_ptr<platform::files::OpenFile>& copy) override {
    return inner_->Remove(static_cast<CrashingCopy&>(*copy).inner);
  }
  std::string_view name() const override { return inner_->name(); }

 private:
  struct CrashingCopy : platform::files::OpenFile {
    CrashingCopy(std::unique_ptr<OpenFile> file, std::uint64_t from)
        : inner(std::move(file)), from(from) {}
    Status ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                  std::size_t& got) override {
      return inner->ReadAt(offset, buffer, size, got);
    }
    Status WriteAt(std::uint64_t offset, std::string_view bytes, std::size_t& done) override {
      if (offset == from) throw Crash{};
      return inner->WriteAt(offset, bytes, done);
    }
    Status Resize(std::uint64_t size) override { return inner->Resize(size); }
    Status Flush() override { return inner->Flush(); }
    std::unique_ptr<OpenFile> inner;
    std::uint64_t from;
  };
  std::unique_ptr<RollbackSlot> inner_;
  std::uint64_t from_;
};

// A rollback slot that runs something once its copy is made.
class HookedSlot : public platform::files::RollbackSlot {
 public:
  HookedSlot(std::unique_ptr<RollbackSlot> inner, std::function<void()> made)
      : inner_(std::move(inner)), made_(std::move(made)) {}
  Status Create(std::unique_ptr<platform::files::OpenFile>& copy) override {
    Status created = inner_->Create(copy);
    if (created.ok()) made_();
    return created;
  }
  Status Remove(std::unique_ptr<platform::files::OpenFile>& copy) override {
    return inner_->Remove(copy);
  }
  std::string_view name() const override { return inner_->name(); }

 private:
  std::unique_ptr<RollbackSlot> inner_;
  std::function<void()> made_;
};

// A rollback slot in a folder that takes no new file.
class RefusedSlot : public platform::files::RollbackSlot {
 public:
  explicit RefusedSlot(std::string name) : name_(platform::temp_name::Rollback(name)) {}
  Status Create(std::unique_ptr<platform::files::OpenFile>&) override {
    return Status::Failed(FailureCause::FolderRefusesNewFiles, "refused by the test");
  }
  Status Remove(std::unique_ptr<platform::files::OpenFile>& copy) override {
    copy.reset();
    return Status::Ok();
  }
  std::string_view name() const override { return name_; }

 private:
  std::string name_;
};

// The system's primitives, with hooks a test sets.
class FaultyFiles : public FileSystem {
 public:
  FileSystem& system = FileSystem::System();
  // Writes to the user's file fail from this offset (with this fault).
  std::uint64_t targetWritesFailFrom = ~std::uint64_t{0};
  FaultyFile::Fault targetFault = FaultyFile::Fault::DiskFull;
  // The rollback copy's writes crash at this offset.
  std::uint64_t copyCrashesAt = ~std::uint64_t{0};
  // Folders whose new files are refused as a folder without write access refuses them.
  std::vector<std::string> refusingFolders;
  // Run right before a new file takes the name, and right before the swap
  // (after the save's last look at the file).
  std::function<void()> beforeNameNew = [] {};
  std::function<void()> beforeSwap = [] {};
  // Run right before an exchange of the names, while the old file is held,
  // and once a swap stands, with the old file's path.
  std::function<void()> whileHeld = [] {};
  std::function<void(const std::string& handedBack)> afterSwap = [](const std::string&) {};
  // Run before a folder is flushed (after a swap, once the old file is deleted).
  std::function<void()> beforeFlushFolder = [] {};
  // Swaps by two renames even where the system exchanges the names; the
  // renames go by refuseMove.
  bool byRenames = false;
  MoveRefusal refuseMove = [](Move) { return false; };
  // Run once a rollback copy is made, before the old bytes go into it.
  std::function<void()> copyMade;

  Status Resolve(const std::string& programPath, std::string& path) override {
    return system.Resolve(programPath, path);
  }
  std::string FolderOf(const std::string& path) override { return system.FolderOf(path); }
  std::string NameOf(const std::string& path) override { return system.NameOf(path); }
  std::string Join(const std::string& folder, const std::string& name) override {
    return system.Join(folder, name);
  }
  Status Look(const std::string& path, Looked& looked) override {
    return system.Look(path, looked);
  }
  Status MayWrite(const std::string& path) override { return system.MayWrite(path); }
  Status Open(const std::string& path, Access access, std::unique_ptr<PlainFile>& file,
              bool& found) override {
    // A swap by two renames starts by holding the old file.
    if (access == Access::Held) beforeSwap();
    Status opened = system.Open(path, access, file, found);
    if (opened.ok() && found && access == Access::Held && byRenames)
      file = std::make_unique<HeldFile>(std::move(file), path, refuseMove);
    const bool writes = access == Access::ReadWrite || access == Access::ReadWriteAlone;
    if (opened.ok() && found && writes && IsTarget(path) && targetWritesFailFrom != ~0ull)
      file = std::make_unique<FaultyFile>(std::move(file), targetWritesFailFrom, targetFault);
    return opened;
  }
  Status CreateNew(const std::string& path, std::unique_ptr<PlainFile>& file,
                   bool& exists) override {
    for (const std::string& folder : refusingFolders) {
      if (system.FolderOf(path) == folder)
        return Status::Failed(FailureCause::FolderRefusesNewFiles, "refused by the test");
    }
    return system.CreateNew(path, file, exists);
  }
  Status GiveProperties(const std::string& from, const Looked& old, PlainFile& to,
                        bool& allKept) override {
    return system.GiveProperties(from, old, to, allKept);
  }
  Status GiveNewFileProperties(PlainFile& to) override { return system.GiveNewFileProperties(to); }
  bool ExchangesNames() override { return !byRenames && system.ExchangesNames(); }
  Status Exchange(PlainFile& made, const std::string& from, const std::string& to,
                  bool& exchanged, bool& again) override {
    const bool onTheName = IsTarget(to);
    if (onTheName) whileHeld();
    Status swapped = system.Exchange(made, from, to, exchanged, again);
    if (onTheName && swapped.ok()) takenOff = from;
    return swapped;
  }
  bool StillUnder(PlainFile& file, const std::string& path) override {
    return system.StillUnder(file, path);
  }
  Status NameNew(PlainFile& made, const std::string& madePath, const std::string& path,
                 bool& again) override {
    beforeNameNew();
    if (refuseMove(Move::NewOn)) {
      again = true;
      return Status::Failed(FailureCause::InUse, "held by another program (put in by the test)");
    }
    return system.NameNew(made, madePath, path, again);
  }
  bool OthersWriting(PlainFile& file) override { return system.OthersWriting(file); }
  Since OpenedForWritingSince(PlainFile& file) override {
    return system.OpenedForWritingSince(file);
  }
  Status VersionUnderName(PlainFile& made, const std::string& path,
                          platform::FileVersion& version) override {
    // The swap's first step once it stands.
    if (!takenOff.empty()) afterSwap(std::exchange(takenOff, std::string()));
    return system.VersionUnderName(made, path, version);
  }
  Status FlushFolder(const std::string& folder) override {
    beforeFlushFolder();
    return system.FlushFolder(folder);
  }
  std::vector<std::pair<platform::temp_name::Kind, std::string>> OursIn(
      const std::string& folder, const std::string& name) override {
    return system.OursIn(folder, name);
  }
  std::string CurrentUser() override { return system.CurrentUser(); }
  std::string UserStateFolder(bool make) override { return system.UserStateFolder(make); }
  void RemoveIfEmpty(const std::string& folder) override { system.RemoveIfEmpty(folder); }
  std::unique_ptr<platform::files::RollbackSlot> Slot(const std::string& folder,
                                                      const std::string& name,
                                                      const Looked& file) override {
    for (const std::string& refusing : refusingFolders) {
      if (folder == refusing) return std::make_unique<RefusedSlot>(name);
    }
    auto slot = system.Slot(folder, name, file);
    if (copyMade) slot = std::make_unique<HookedSlot>(std::move(slot), copyMade);
    if (copyCrashesAt == ~0ull) return slot;
    return std::make_unique<FaultySlot>(std::move(slot), copyCrashesAt);
  }

 private:
  bool IsTarget(const std::string& path) {
    return system.NameOf(path) == "vrelk.ini";
  }
  std::string takenOff;  // where the last exchange put the old file
};

platform::ContentSource Bytes(const std::string& bytes) {
  return [bytes](const platform::ByteSink& sink) { sink(bytes); };
}

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The id of the file under the name, as the system tells it.
std::uint64_t FileIdOf(FileSystem& files, const fs::path& file) {
  std::string path;
  Looked looked;
  EXPECT_TRUE(files.Resolve(ProgramPath(file), path).ok());
  EXPECT_TRUE(files.Look(path, looked).ok());
  return looked.version.id;
}

// A save over the file as `read` found it: its status and the copies its
// recovery kept (the version and checksum it wrote go unchecked here).
struct Saved {
  Status status;
  std::vector<std::string> kept;
};

Saved SaveOver(FileSystem& files, const fs::path& file, const platform::FileRead& read,
               const std::string& bytes) {
  platform::Patience patience;
  platform::FileVersion written;
  std::uint64_t checksum = 0;
  Saved saved;
  saved.status = platform::files::ReplaceReadFileWith(files, ProgramPath(file), read, Bytes(bytes),
                                                      patience, written, checksum, saved.kept);
  return saved;
}

// The variable that names this user's state folder, where the rollback
// folder of a client folder that takes no new file lies.
#ifdef _WIN32
constexpr char kUsersStateFolder[] = "LOCALAPPDATA";
#else
constexpr char kUsersStateFolder[] = "XDG_STATE_HOME";
#endif

// A save of `path` that crashes at its write of byte 1,000 of the file, none
// of its clean-up run; after it, `files` write as the system does.
void CrashASaveOf(FaultyFiles& files, const std::string& path) {
  files.targetWritesFailFrom = 1000;
  files.targetFault = FaultyFile::Fault::Crash;
  EXPECT_THROW(static_cast<void>(platform::files::ReplaceFileAtomicallyWith(
                   files, path, Bytes(NumberedLines("a-new", 4000)))),
               Crash);
  files.targetWritesFailFrom = ~std::uint64_t{0};
}

// A full disk from byte 3,500 of an in-place write of 5,000 bytes over 3,000:
// every byte the write went over is put back, not only the old length.
TEST(SaveProcedure, AFullDiskDuringAnInPlaceWritePutsBackExactlyTheOldBytes) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  const std::string old = NumberedLines("old", 3000);
  PutFile(file, old);
  fs::create_hard_link(file, folder / "second-name.ini");
  FaultyFiles files;
  files.targetWritesFailFrom = 3500;
  const Status saved = platform::files::ReplaceFileAtomicallyWith(files, ProgramPath(file),
                                                                  Bytes(NumberedLines("new", 5000)));
  EXPECT_EQ(saved.cause, FailureCause::DiskFull) << saved.detail;
  EXPECT_EQ(TakeFile(file), old);
  EXPECT_EQ(TakeFile(folder / "second-name.ini"), old);
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"second-name.ini", "vrelk.ini"}));
}

// A crash while the old bytes go into the rollback copy (its write at the
// first byte after the header): the copy is not whole, so the next start
// removes it and loads the file as it is, untouched.
TEST(SaveProcedure, ACrashWhileTheCopyIsMadeLeavesACopyTheNextStartRemoves) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  const std::string old = NumberedLines("old", 3000);
  PutFile(file, old);
  fs::create_hard_link(file, folder / "second-name.ini");
  FaultyFiles files;
  files.copyCrashesAt = platform::files::kRollbackHeaderSize;
  EXPECT_THROW(static_cast<void>(platform::files::ReplaceFileAtomicallyWith(
                   files, ProgramPath(file), Bytes(NumberedLines("new", 4000)))),
               Crash);
  ASSERT_TRUE(fs::exists(folder / platform::temp_name::Rollback("vrelk.ini")))
      << "the crash left no copy";
  const platform::ProfileFile next = platform::ProfileFile::Load(ProgramPath(file));
  EXPECT_TRUE(next.loadStatus().ok()) << next.loadStatus().detail;
  EXPECT_EQ(TakeFile(file), old);
  EXPECT_TRUE(next.keptCopies().empty());
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"second-name.ini", "vrelk.ini"}));
}

// Another program makes vrelk.ini while a save that found none puts its new
// file in place: that program's file stays, and the save says so.
TEST(SaveProcedure, AFileMadeMeanwhileIsNeverReplacedByANewOne) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  const std::string theirs = "[theirs]\r\nmade=meanwhile\r\n";
  FaultyFiles files;
  files.beforeNameNew = [&] { PutFile(file, theirs); };
  platform::FileRead none;  // the save's read found no file
  const Saved saved = SaveOver(files, file, none, "[a]\r\nk=ours\r\n");
  EXPECT_EQ(saved.status.cause, FailureCause::ChangedMeanwhile) << saved.status.detail;
  EXPECT_EQ(TakeFile(file), theirs);
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"vrelk.ini"}));
}

// Another program writes the file after the save's last look and before its
// swap: what the swap takes off the name (or holds, to rename it away) is not
// the version read, so that program's file stays under the name (back under
// it, after an exchange) and the save says ChangedMeanwhile, for its caller to
// make its changes again on that file. Nothing of ours stays beside it. Both
// swaps, where the system has both.
TEST(SaveProcedure, AWriteBetweenTheLastLookAndTheSwapStaysUnderTheName) {
  const std::string kRead = "[a]\r\nk=old\r\n";
  const std::string kTheirs = "[a]\r\nk=old\r\ntheirs=1\r\n";
  struct Row {
    const char* name;
    std::function<void(const fs::path& file)> write;
  };
  const Row rows[] = {
      {"rewrite in place", [&](const fs::path& file) { PutFile(file, kTheirs); }},
      {"rename over",
       [&](const fs::path& file) {
         PutFile(file.string() + ".sync-tmp", kTheirs);
         fs::rename(file.string() + ".sync-tmp", file);
       }},
      {"delete, then create",
       [&](const fs::path& file) {
         fs::remove(file);
         PutFile(file, kTheirs);
       }},
      {"append",
       [&](const fs::path& file) {
         std::ofstream(file, std::ios::binary | std::ios::app) << "theirs=1\r\n";
       }},
  };
  for (const bool byRenames : {false, true}) {
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + (byRenames ? ", by two renames" : ""));
    TempFolder folder;
    const fs::path file = folder / "vrelk.ini";
    PutFile(file, kRead);
    FaultyFiles files;
    files.byRenames = byRenames;
    files.beforeSwap = [&] { row.write(file); };
    const platform::FileRead read = platform::files::ReadWholeFileWith(files, ProgramPath(file));
    ASSERT_TRUE(read.found);
    const Saved saved = SaveOver(files, file, read, "[a]\r\nk=ours\r\n");
    EXPECT_EQ(saved.status.cause, FailureCause::ChangedMeanwhile) << saved.status.detail;
    EXPECT_EQ(TakeFile(file), kTheirs);
    EXPECT_TRUE(saved.kept.empty());
    EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"vrelk.ini"}));
  }
  }
}

// Every way a swap by two renames (the only one on Windows) can end, with the
// system's refusals put in where a holder would give them: after none is the
// old file, or another program's, lost, and what the save says is true.
TEST(SaveProcedure, EveryEndOfASwapByTwoRenamesKeepsEveryFile) {
  const std::string kOld = NumberedLines("old", 300);
  const std::string kNew = NumberedLines("new", 500);
  const std::string kTheirs = "[a]\r\nk=theirs\r\n";
  const std::string kTheirsAnew = kTheirs + "k2=anew\r\n";
  // What another program does while the name is empty: nothing; makes the
  // file (an append that finds none); makes it, then deletes it and creates it
  // anew with what it read, as an editor saves.
  enum class They { Nothing, MakeTheFile, MakeItAnew };
  struct Row {
    const char* name;
    std::vector<Move> refusedOnce;  // refused at their first time only
    std::vector<Move> refused;      // refused every time
    They they;
    FailureCause cause;
    const std::string* after;  // under the name; null: nothing
    const std::string* kept;   // the one copy kept beside; null: none
    bool inPlace;              // the file's identity kept
  };
  const Row rows[] = {
      {"the swap", {}, {}, They::Nothing, FailureCause::None, &kNew, nullptr, false},
      {"the old file held for a moment: tried again", {Move::OldOff}, {}, They::Nothing,
       FailureCause::None, &kNew, nullptr, false},
      {"the new file held for a moment: the old one back, tried again", {Move::NewOn}, {},
       They::Nothing, FailureCause::None, &kNew, nullptr, false},
      {"the old file held for good: rewritten in place", {}, {Move::OldOff}, They::Nothing,
       FailureCause::None, &kNew, nullptr, true},
      {"neither can take the name: the old one waits as our backup", {}, {Move::NewOn,
       Move::OldBack}, They::Nothing, FailureCause::OldFileSetAside, nullptr, nullptr, false},
      {"another program makes the file meanwhile: both kept", {}, {}, They::MakeTheFile,
       FailureCause::ChangedMeanwhile, &kTheirs, &kOld, false},
      {"another program makes the file, then makes it anew: the old one stays beside", {}, {},
       They::MakeItAnew, FailureCause::ChangedMeanwhile, &kTheirsAnew, &kOld, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const fs::path file = folder / "vrelk.ini";
    PutFile(file, kOld);
    FaultyFiles files;
    const std::uint64_t before = FileIdOf(files, file);
    files.byRenames = true;
    std::vector<Move> once = row.refusedOnce;
    bool theyDeleted = false;
    files.refuseMove = [&](Move move) {
      if (move == Move::NewOn && row.they != They::Nothing) PutFile(file, kTheirs);
      // Their delete, should the swap give the name back to the old file now.
      if (move == Move::OldBack && row.they == They::MakeItAnew)
        theyDeleted = std::remove(file.string().c_str()) == 0;
      const auto first = std::find(once.begin(), once.end(), move);
      if (first != once.end()) {
        once.erase(first);
        return true;
      }
      return std::find(row.refused.begin(), row.refused.end(), move) != row.refused.end();
    };
    const platform::FileRead read = platform::files::ReadWholeFileWith(files, ProgramPath(file));
    ASSERT_TRUE(read.found);
    const Saved saved = SaveOver(files, file, read, kNew);
    if (row.they == They::MakeItAnew) {
      // Their create, over whatever has the name by then.
      if (!theyDeleted) fs::remove(file);
      PutFile(file, kTheirsAnew);
    }

    EXPECT_EQ(saved.status.cause, row.cause) << saved.status.detail;
    if (row.after != nullptr) {
      EXPECT_EQ(TakeFile(file), *row.after);
    } else {
      EXPECT_FALSE(fs::exists(file));
      EXPECT_TRUE(platform::temp_name::IsBackup(
          "vrelk.ini", fs::u8path(saved.status.file).filename().string()))
          << "the failure names no backup: " << saved.status.file;
      EXPECT_EQ(TakeFile(fs::u8path(saved.status.file)), kOld);
      // The next start puts the old file back.
      EXPECT_TRUE(platform::ProfileFile::Load(ProgramPath(file)).loadStatus().ok());
      EXPECT_EQ(TakeFile(file), kOld);
    }
    if (row.kept != nullptr) {
      ASSERT_EQ(saved.kept.size(), 1u);
      EXPECT_EQ(TakeFile(fs::u8path(saved.kept[0])), *row.kept);
      EXPECT_EQ(saved.status.file, saved.kept[0]);
    } else {
      EXPECT_TRUE(saved.kept.empty());
    }
    if (row.cause == FailureCause::None) {
      EXPECT_EQ(FileIdOf(files, file) == before, row.inPlace);
    }
    // Nothing of ours is left: no temporary file, no backup.
    const std::size_t expected = 1 + (row.kept != nullptr ? 1 : 0);
    EXPECT_EQ(NamesIn(folder.path()).size(), expected) << ::testing::PrintToString(NamesIn(folder.path()));
  }
}

// The same on the in-place path (a hard link): another program rewrites the
// file after the save's read, before the rollback copy holds the old bytes.
// The look right before the first byte finds it: nothing is written, the copy
// goes, the save says ChangedMeanwhile. On Windows the file is already held
// so that the other program cannot write it, and the save goes on.
TEST(SaveProcedure, AWriteBeforeAnInPlaceRewriteLeavesTheFileAlone) {
  const std::string kRead = NumberedLines("old", 3000);
  std::string theirs = kRead;
  theirs[100] = '#';  // the same length: only the bytes tell
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  PutFile(file, kRead);
  fs::create_hard_link(file, folder / "second-name.ini");
  FaultyFiles files;
  const platform::FileRead read = platform::files::ReadWholeFileWith(files, ProgramPath(file));
  ASSERT_TRUE(read.found);
  bool landed = false;
  files.copyMade = [&] {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(100);
    out.put('#');
    out.flush();
    landed = static_cast<bool>(out);
  };
  const Saved saved = SaveOver(files, file, read, NumberedLines("new", 4000));
#ifdef _WIN32
  // Held shared for reading only from the look to the end of the rewrite: no
  // other program can open it for writing.
  EXPECT_FALSE(landed) << "another program wrote the file during the rewrite";
#endif
  const std::string after = landed ? theirs : NumberedLines("new", 4000);
  EXPECT_EQ(saved.status.cause, landed ? FailureCause::ChangedMeanwhile : FailureCause::None)
      << saved.status.detail;
  EXPECT_EQ(TakeFile(file), after);
  EXPECT_EQ(TakeFile(folder / "second-name.ini"), after);
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"second-name.ini", "vrelk.ini"}));
}

#ifndef _WIN32
// Another program with the file open for writing around the swap: opened
// before it, while the swap holds the old file and looks at it, or after the
// look (an open that had found the name before the exchange). Its write must
// never land in a file the save deletes: a writer there already makes the
// save wait, then write the file in place; one that comes while it is held
// has the names exchanged back (ChangedMeanwhile), its write coming after
// that, as that program makes it; once the new file stands, the old one it
// writes is kept beside.
TEST(SaveProcedure, AWriterWithTheOldFileOpenNeverWritesIntoTheOneDeleted) {
  const std::string kRead = NumberedLines("old", 300);
  const std::string kNew = NumberedLines("new", 400);
  const std::string kTheirs = NumberedLines("theirs", 200);
  enum class Opened { BeforeTheSwap, WhileLookedAt, AfterTheLook };
  struct Row {
    const char* name;
    Opened opened;
    FailureCause cause;
  };
  const Row rows[] = {
      {"open since before the swap", Opened::BeforeTheSwap, FailureCause::None},
      {"open while the old file is held", Opened::WhileLookedAt, FailureCause::ChangedMeanwhile},
      {"open completing after the look", Opened::AfterTheLook, FailureCause::None},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const fs::path file = folder / "vrelk.ini";
    PutFile(file, kRead);
    FaultyFiles files;
    int writer = -1;
    int refusal = 0;
    switch (row.opened) {
      case Opened::BeforeTheSwap:
        files.beforeSwap = [&] { writer = open(file.c_str(), O_WRONLY); };
        break;
      case Opened::WhileLookedAt:
        // Without blocking: an open the system makes wait (a lease on the
        // file) says so, and the program's real open would wait as long.
        files.whileHeld = [&] {
          writer = open(file.c_str(), O_WRONLY | O_NONBLOCK);
          refusal = writer < 0 ? errno : 0;
        };
        break;
      case Opened::AfterTheLook:
        files.afterSwap = [&](const std::string& handedBack) {
          writer = open(handedBack.c_str(), O_WRONLY);
        };
        break;
    }
    const platform::FileRead read = platform::files::ReadWholeFileWith(files, ProgramPath(file));
    ASSERT_TRUE(read.found);
    const Saved saved = SaveOver(files, file, read, kNew);
    if (writer < 0) {
      ASSERT_EQ(refusal, EWOULDBLOCK) << "the open was refused for another reason";
      writer = open(file.c_str(), O_WRONLY);  // the open, done when the save let go
    }
    ASSERT_GE(writer, 0);
    ASSERT_EQ(ftruncate(writer, 0), 0);
    ASSERT_EQ(write(writer, kTheirs.data(), kTheirs.size()), static_cast<ssize_t>(kTheirs.size()));
    close(writer);

    EXPECT_EQ(saved.status.cause, row.cause) << saved.status.detail;
    if (row.opened == Opened::BeforeTheSwap) {
      EXPECT_EQ(TakeFile(file), kTheirs) << "that program's write is not under the name";
      EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"vrelk.ini"}));
    } else if (row.cause == FailureCause::None) {
      EXPECT_EQ(TakeFile(file), kNew);
      ASSERT_EQ(saved.kept.size(), 1u) << "the file that program writes is not kept";
      EXPECT_EQ(TakeFile(fs::u8path(saved.kept[0])), kTheirs);
    } else {
      EXPECT_EQ(TakeFile(file), kTheirs) << "that program's write is not under the name";
      EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"vrelk.ini"}));
    }
  }
}
#endif

#ifndef _WIN32
// Whether some program has the open file open for writing, as the system
// tells it to a lease (the test's own process owns the file).
bool OpenForWriting(int fd) {
  if (fcntl(fd, F_SETSIG, SIGURG) != 0) ADD_FAILURE() << "no lease signal";
  if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
    fcntl(fd, F_SETLEASE, F_UNLCK);
    return false;
  }
  return errno == EAGAIN;
}

// An open for writing whose path led it to the old file before the swap but
// which completes only once the save has deleted that file (held up in the
// system for the whole swap): it writes into the deleted file. The save waits
// for it, to the end of the save, and keeps what it wrote beside. Played with
// a second thread, its open through the test's own descriptor of the old file.
TEST(SaveProcedure, AWriterWhoseOpenCompletesOnceTheOldFileIsDeletedHasItsBytesKept) {
  const std::string kNew = NumberedLines("new", 400);
  const std::string kTheirs = NumberedLines("theirs", 200);
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  PutFile(file, NumberedLines("old", 300));
  const int reader = open(file.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  const std::string old = "/proc/self/fd/" + std::to_string(reader);
  std::thread writer;
  FaultyFiles files;
  files.beforeFlushFolder = [&] {
    if (writer.joinable()) return;
    writer = std::thread([&] {
      const int w = open(old.c_str(), O_WRONLY);  // waits while the save's lease stands
      if (w < 0) return;
      if (ftruncate(w, 0) == 0) static_cast<void>(write(w, kTheirs.data(), kTheirs.size()));
      close(w);
    });
    // Until its open is under way (counted as a writer, then held up).
    const int probe = open(old.c_str(), O_RDONLY);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!OpenForWriting(probe) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    close(probe);
  };
  const platform::FileRead read = platform::files::ReadWholeFileWith(files, ProgramPath(file));
  ASSERT_TRUE(read.found);
  const Saved saved = SaveOver(files, file, read, kNew);
  ASSERT_TRUE(writer.joinable()) << "no old file was deleted";
  writer.join();
  close(reader);

  EXPECT_TRUE(saved.status.ok()) << saved.status.detail;
  EXPECT_EQ(TakeFile(file), kNew);
  ASSERT_EQ(saved.kept.size(), 1u) << "what that program wrote is not kept";
  EXPECT_EQ(TakeFile(fs::u8path(saved.kept[0])), kTheirs);
}
#endif

// Two client folders that take no new file share this user's rollback
// folder: a save of a/vrelk.ini cut short is undone for a alone; b's start
// never touches it, and a's start puts a's bytes back. Also for two folders
// whose names differ only in letter case, whose paths fold to one text
// (natively; under Wine a test cannot make the second).
TEST(SaveProcedure, FoldersSharingTheUsersRollbackFolderNeverTakeEachOthersCopy) {
  const std::pair<const char*, const char*> pairs[] = {{"a", "b"}, {"Client", "client"}};
  for (const auto& [nameA, nameB] : pairs) {
    SCOPED_TRACE(std::string(nameA) + " and " + nameB);
    TempFolder folder;
    const fs::path state = folder / "state";
    fs::create_directories(state);
    const test_support::EnvironmentGuard own(kUsersStateFolder, ProgramPath(state));
    const fs::path a = folder / nameA;
    const fs::path b = folder / nameB;
    fs::create_directories(a);
    fs::create_directories(b);
    // Under Wine a folder made in another letter case is the one there already.
    if (fs::equivalent(a, b)) {
      std::printf("skipped %s and %s: one folder here\n", nameA, nameB);
      continue;
    }
    const std::string oldA = NumberedLines("a-old", 3000);
    const std::string oldB = NumberedLines("b-old", 3000);
    PutFile(a / "vrelk.ini", oldA);
    PutFile(b / "vrelk.ini", oldB);
    FaultyFiles files;
    std::string pathA;
    std::string pathB;
    ASSERT_TRUE(files.Resolve(ProgramPath(a / "vrelk.ini"), pathA).ok());
    ASSERT_TRUE(files.Resolve(ProgramPath(b / "vrelk.ini"), pathB).ok());
    files.refusingFolders = {files.FolderOf(pathA), files.FolderOf(pathB)};
    CrashASaveOf(files, pathA);
    ASSERT_NE(TakeFile(a / "vrelk.ini"), oldA) << "the crash came before the file was touched";

    std::vector<std::string> kept;
    EXPECT_TRUE(platform::files::RecoverInterruptedSaveWith(files, pathB, kept).ok());
    EXPECT_TRUE(kept.empty());
    EXPECT_EQ(TakeFile(b / "vrelk.ini"), oldB);
    EXPECT_EQ(NamesIn(b), (std::vector<std::string>{"vrelk.ini"}));
    EXPECT_TRUE(platform::files::RecoverInterruptedSaveWith(files, pathA, kept).ok());
    EXPECT_TRUE(kept.empty());
    EXPECT_EQ(TakeFile(a / "vrelk.ini"), oldA);
    EXPECT_FALSE(fs::exists(state / "rozaZIDI")) << "the rollback folder, empty, is left behind";
  }
}

// A copy in this user's rollback folder under the name another file looks
// for, but recording the identity of another file: that file's own, never
// put back, never deleted.
TEST(SaveProcedure, ACopyOfAnotherFileInTheUsersFolderIsLeftAlone) {
  TempFolder folder;
  const fs::path state = folder / "state";
  fs::create_directories(state);
  const test_support::EnvironmentGuard own(kUsersStateFolder, ProgramPath(state));
  const fs::path a = folder / "a";
  const fs::path b = folder / "b";
  fs::create_directories(a);
  fs::create_directories(b);
  const std::string oldA = NumberedLines("a-old", 3000);
  const std::string oldB = NumberedLines("b-old", 3000);
  PutFile(a / "vrelk.ini", oldA);
  PutFile(b / "vrelk.ini", oldB);
  FaultyFiles files;
  std::string pathA;
  std::string pathB;
  ASSERT_TRUE(files.Resolve(ProgramPath(a / "vrelk.ini"), pathA).ok());
  ASSERT_TRUE(files.Resolve(ProgramPath(b / "vrelk.ini"), pathB).ok());
  files.refusingFolders = {files.FolderOf(pathA)};
  CrashASaveOf(files, pathA);
  const auto identity = [&](const std::string& path) {
    std::unique_ptr<PlainFile> file;
    bool found = false;
    EXPECT_TRUE(files.Open(path, Access::Read, file, found).ok() && found);
    return file ? file->Identity() : platform::files::FileIdentity{};
  };
  const fs::path users = state / "rozaZIDI";
  const fs::path copyOfA =
      users / platform::temp_name::Rollback(
                platform::files::UserStateName("vrelk.ini", identity(pathA), pathA));
  const fs::path underBsName =
      users / platform::temp_name::Rollback(
                platform::files::UserStateName("vrelk.ini", identity(pathB), pathB));
  ASSERT_TRUE(fs::exists(copyOfA)) << "the crash left no copy in the user's folder";
  fs::rename(copyOfA, underBsName);
  const std::string copyBytes = TakeFile(underBsName);
  std::vector<std::string> kept;
  EXPECT_TRUE(platform::files::RecoverInterruptedSaveWith(files, pathB, kept).ok());
  EXPECT_TRUE(kept.empty());
  EXPECT_EQ(TakeFile(b / "vrelk.ini"), oldB);
  EXPECT_EQ(TakeFile(underBsName), copyBytes) << "another file's copy was touched";
}

// Backups of ours that each hold the only copy of an old file (the name
// holds another file now): each is kept under a name of its own.
TEST(SaveProcedure, BackupsKeptInOneSecondGetNamesOfTheirOwn) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  PutFile(file, "[now]\r\nk=1\r\n");
  PutFile(folder / platform::temp_name::MakeBackup("vrelk.ini", 0x11111111), "[first]\r\n");
  PutFile(folder / platform::temp_name::MakeBackup("vrelk.ini", 0x22222222), "[second]\r\n");
  const platform::ProfileFile start = platform::ProfileFile::Load(ProgramPath(file));
  EXPECT_TRUE(start.loadStatus().ok()) << start.loadStatus().detail;
  ASSERT_EQ(start.keptCopies().size(), 2u);
  EXPECT_NE(start.keptCopies()[0], start.keptCopies()[1]);
  std::vector<std::string> held;
  for (const std::string& path : start.keptCopies()) held.push_back(TakeFile(fs::u8path(path)));
  std::sort(held.begin(), held.end());
  EXPECT_EQ(held, (std::vector<std::string>{"[first]\r\n", "[second]\r\n"}));
  EXPECT_EQ(TakeFile(file), "[now]\r\nk=1\r\n");
}

}  // namespace
