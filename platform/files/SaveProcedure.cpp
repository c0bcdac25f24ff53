// The one save-and-recovery procedure: every decision of a read, a save and a
// recovery, over the platform's file primitives (FileSystem.h).
#include "platform/files/SaveProcedure.h"

#include <ctime>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/HexNumber.h"
#include "platform/files/InPlaceRewrite.h"
#include "platform/files/TempFileName.h"

namespace platform::files {

namespace {

using Kind = Looked::Kind;

// What a save must find under the name before it replaces it: the version it
// read and the checksum of its bytes, or no file.
struct Expected {
  bool found = false;
  FileVersion version;
  bool knowsBytes = false;  // checksum is that of the bytes read
  std::uint64_t checksum = 0;
};

Status Changed(const Looked& now, const Expected& expected) {
  const bool there = now.kind != Kind::None;
  return Status::Failed(FailureCause::ChangedMeanwhile,
                        !there           ? "another program removed the file"
                        : expected.found ? "another program replaced or changed the file"
                                         : "another program made the file");
}

// Whether the file under the name is still the one that was read.
Status UnchangedSinceRead(FileSystem& fs, const std::string& target, const Expected& expected) {
  Looked now;
  Status looked = fs.Look(target, now);
  if (!looked.ok() && looked.cause != FailureCause::FolderMissing) return looked;
  const bool there = now.kind != Kind::None;
  if (there == expected.found && (!there || now.version == expected.version)) return Status::Ok();
  return Changed(now, expected);
}

// Whether an open file holds the version that was read: the same file, length
// and last write, and the same bytes. Its change time is not asked: the
// renames of a swap change it themselves, and a look may come after them.
bool HoldsWhatWasRead(PlainFile& file, const Expected& expected) {
  FileVersion version;
  if (!file.Version(version).ok() || version.volume != expected.version.volume ||
      version.id != expected.version.id || version.size != expected.version.size ||
      version.lastWrite != expected.version.lastWrite) {
    return false;
  }
  if (!expected.knowsBytes) return true;
  std::string bytes;
  return ReadAll(file, bytes).ok() && Checksum(bytes) == expected.checksum;
}

// "<name>.rozazidi-saved-<date>-<time>" in folder, "-2", "-3"... when taken.
std::string KeptName(FileSystem& fs, const std::string& folder, const std::string& name,
                     int attempt) {
  return fs.Join(folder, temp_name::Saved(name, std::time(nullptr)) +
                             (attempt > 1 ? "-" + std::to_string(attempt) : ""));
}

// The open file under a visible name beside, for the user (its path into kept).
Status KeepByRenaming(FileSystem& fs, PlainFile& file, const std::string& folder,
                      const std::string& name, std::vector<std::string>& kept) {
  Status renamed;
  for (int attempt = 1; attempt < 100; ++attempt) {
    const std::string path = KeptName(fs, folder, name, attempt);
    Looked there;
    if (fs.Look(path, there).ok() && there.kind != Kind::None) continue;
    renamed = file.RenameTo(path);
    if (renamed.ok()) {
      kept.push_back(path);
      return fs.FlushFolder(folder);
    }
  }
  if (renamed.ok()) renamed = Status::Failed(FailureCause::Other, "every kept name is taken");
  return renamed;
}

// Bytes under a new visible name beside, for the user (its path into kept).
Status KeepBytes(FileSystem& fs, std::string_view bytes, const std::string& folder,
                 const std::string& name, std::string& path) {
  std::unique_ptr<PlainFile> file;
  for (int attempt = 1; attempt < 100 && !file; ++attempt) {
    path = KeptName(fs, folder, name, attempt);
    bool exists = false;
    Status made = fs.CreateNew(path, file, exists);
    if (!made.ok()) {
      made.detail = "cannot keep the old contents beside the file: " + made.detail;
      return made;
    }
  }
  if (!file) return Status::Failed(FailureCause::Other, "every kept name is taken");
  std::size_t done = 0;
  Status wrote = file->WriteAt(0, bytes, done);
  if (wrote.ok()) wrote = file->Flush();
  if (wrote.ok()) wrote = file->Close();
  if (wrote.ok()) wrote = fs.FlushFolder(folder);
  if (!wrote.ok()) static_cast<void>(file->Delete());
  return wrote;
}

// Whether a file of ours may be trusted with the user's file: made by this
// user or by the file's owner. An owner the system cannot tell (a file system
// without owners) is no reason to refuse.
bool OwnedByUs(FileSystem& fs, PlainFile& ours, const std::string& fileOwner) {
  std::string owner;
  if (!ours.Owner(owner).ok() || owner.empty()) return true;
  return owner == fs.CurrentUser() || (!fileOwner.empty() && owner == fileOwner);
}

std::string OwnerOf(FileSystem& fs, const std::string& target) {
  std::unique_ptr<PlainFile> file;
  bool found = false;
  std::string owner;
  if (fs.Open(target, Access::Read, file, found).ok() && found) static_cast<void>(file->Owner(owner));
  return owner;
}

// Recovery's view of the file and of one rollback copy of it.
class Site : public RecoverySite {
 public:
  Site(FileSystem& fs, std::string target, std::string folder, std::string name, PlainFile& copy)
      : fs_(fs), target_(std::move(target)), folder_(std::move(folder)), name_(std::move(name)),
        copy_(copy) {}

  Status OpenTarget(std::unique_ptr<OpenFile>& target, FileIdentity& identity,
                    bool& found) override {
    std::unique_ptr<PlainFile> file;
    Status opened = fs_.Open(target_, Access::ReadWrite, file, found);
    if (!opened.ok() || !found) return opened;
    identity = file->Identity();
    target = std::move(file);
    return Status::Ok();
  }

  Status RemoveCopy() override {
    Status removed = copy_.Delete();
    if (!removed.ok()) {
      removed.detail = "cannot remove the rollback copy of an interrupted save: " + removed.detail;
      return removed;
    }
    return fs_.FlushFolder(folder_);
  }

  Status KeepVisibly(std::string_view bytes, std::string& path) override {
    return KeepBytes(fs_, bytes, fs_.FolderOf(target_), fs_.NameOf(target_), path);
  }

  std::string CopyPath() const override { return fs_.Join(folder_, temp_name::Rollback(name_)); }

 private:
  FileSystem& fs_;
  std::string target_;
  std::string folder_;
  std::string name_;
  PlainFile& copy_;
};

// Undoes a save of the file at target that a crash cut short, from the
// rollback copy "<name>.rozazidi-rollback" in folder, if there is one of ours.
Status RecoverFrom(FileSystem& fs, const std::string& target, const std::string& folder,
                   const std::string& name, bool besideTheFile, std::vector<std::string>& kept) {
  const std::string path = fs.Join(folder, temp_name::Rollback(name));
  std::unique_ptr<PlainFile> copy;
  bool found = false;
  Status opened = fs.Open(path, Access::Ours, copy, found);
  if (!opened.ok()) {
    if (opened.cause == FailureCause::InUse) {
      opened.detail = "another save of the file is under way";
      opened.file = path;  // the start names the copy it could not look at
      return opened;
    }
    return Status::Failed(FailureCause::RollbackUnreadable,
                          "cannot open the rollback copy of an interrupted save: " + opened.detail,
                          path);
  }
  // Nothing there, or something not ours (a folder, a link, a FIFO): left alone.
  if (!found) return Status::Ok();
  // A copy another user made is not this file's own, whatever its header says.
  if (!OwnedByUs(fs, *copy, OwnerOf(fs, target))) return Status::Ok();
  Site site(fs, target, folder, name, *copy);
  Status recovered = RecoverFromRollback(*copy, site, kept, besideTheFile);
  if (!recovered.ok() && recovered.cause != FailureCause::RollbackUnreadable)
    recovered.detail = "an interrupted save could not be undone: " + recovered.detail;
  return recovered;
}

// Backups of ours (the old file of a swap a crash cut short): back under the
// name while it is empty; deleted when the file under the name holds the same
// bytes; else kept under a visible name, for they may be the only copy of the
// old file. One another user made is left alone. The first failure is the one
// told.
Status SettleBackups(FileSystem& fs, const std::string& target, std::vector<std::string>& kept) {
  const std::string folder = fs.FolderOf(target);
  const std::string name = fs.NameOf(target);
  const std::string fileOwner = OwnerOf(fs, target);
  Status result;
  const auto failed = [&](Status failure) {
    if (result.ok()) result = std::move(failure);
  };
  for (const auto& [kind, path] : fs.OursIn(folder, name)) {
    if (kind != temp_name::Kind::Backup) continue;
    std::unique_ptr<PlainFile> backup;
    bool found = false;
    // Held by a save under way, or not a plain file: not this recovery's.
    if (!fs.Open(path, Access::Ours, backup, found).ok() || !found) continue;
    if (!OwnedByUs(fs, *backup, fileOwner)) continue;
    Looked now;
    Status looked = fs.Look(target, now);
    if (looked.ok() && now.kind == Kind::None) {
      Status back = backup->RenameTo(target);
      if (back.ok()) {
        failed(fs.FlushFolder(folder));
        continue;
      }
    }
    std::unique_ptr<PlainFile> file;
    std::string old;
    std::string current;
    if (fs.Open(target, Access::Read, file, found).ok() && found && ReadAll(*backup, old).ok() &&
        ReadAll(*file, current).ok() && old == current) {
      failed(backup->Delete());
      continue;
    }
    Status keptAside = KeepByRenaming(fs, *backup, folder, name, kept);
    if (!keptAside.ok()) {
      keptAside.detail = "cannot keep the old file of an interrupted save: " + keptAside.detail;
      keptAside.file = path;
      failed(keptAside);
    }
  }
  return result;
}

// Temporary files of ours beside the file (a save's, or a rollback copy's
// while it is made) that no running save holds: those a crash left behind.
void RemoveLeftovers(FileSystem& fs, const std::string& target) {
  for (const auto& [kind, path] : fs.OursIn(fs.FolderOf(target), fs.NameOf(target))) {
    if (kind != temp_name::Kind::Temporary && kind != temp_name::Kind::RollbackStaging) continue;
    std::unique_ptr<PlainFile> file;
    bool found = false;
    if (fs.Open(path, Access::Ours, file, found).ok() && found) static_cast<void>(file->Delete());
  }
}

// Undoes what a crash left of a save: backups first, then the rollback copy
// beside the file and the one in this user's own folder (named after the file
// under the name: a copy of a file gone or replaced since is not found there).
Status Recover(FileSystem& fs, const std::string& target, std::vector<std::string>& kept) {
  Status recovered = SettleBackups(fs, target, kept);
  if (recovered.ok())
    recovered = RecoverFrom(fs, target, fs.FolderOf(target), fs.NameOf(target), true, kept);
  const std::string own = fs.UserStateFolder(false);
  if (!recovered.ok() || own.empty()) return recovered;
  std::unique_ptr<PlainFile> file;
  bool found = false;
  if (!fs.Open(target, Access::Read, file, found).ok() || !found) return recovered;
  const std::string name = UserStateName(fs.NameOf(target), file->Identity(), target);
  file.reset();
  recovered = RecoverFrom(fs, target, own, name, false, kept);
  fs.RemoveIfEmpty(own);
  return recovered;
}

// Pieces into a file, summed as they go.
Status WriteSummed(PlainFile& file, const ContentSource& contents, std::uint64_t& checksum) {
  checksum = kChecksumStart;
  std::uint64_t written = 0;
  Status failure;
  contents([&](std::string_view piece) {
    if (!failure.ok()) return;
    checksum = Checksum(piece, checksum);
    std::size_t done = 0;
    failure = file.WriteAt(written, piece, done);
    written += done;
  });
  return failure;
}

struct Save {
  FileSystem& fs;
  std::string target;
  const ContentSource& contents;
  Expected expected;
  bool replaceWhatever;  // no read: whatever lies under the name is replaced
  Patience& patience;
  std::vector<std::string>& kept;
  FileVersion written;
  std::uint64_t checksum = 0;

  std::string folder() { return fs.FolderOf(target); }
  std::string name() { return fs.NameOf(target); }

  // Whether the file under the name is still the one read (always, when
  // whatever lies there is to be replaced).
  Status Unchanged() {
    if (replaceWhatever) return Status::Ok();
    Status same = UnchangedSinceRead(fs, target, expected);
    // A holder that lets nobody look for a moment.
    while (same.cause == FailureCause::InUse && patience.Wait())
      same = UnchangedSinceRead(fs, target, expected);
    return same;
  }
  // What a swap takes off the name must be the version read (or whatever
  // was there, when that is to be replaced).
  bool AsRead(PlainFile& off) { return replaceWhatever || HoldsWhatWasRead(off, expected); }
  Status Run();
  Status SwapByExchange(PlainFile& made, const std::string& madePath, std::string& handedBack,
                        bool& again);
  Status SwapByRenames(PlainFile& made, const std::string& madePath, std::string& handedBack,
                       bool& again);
  Status InPlace(const Looked& old);
  Status InPlaceWith(PlainFile& file, RollbackSlot& slot);
  Status AfterSwap(PlainFile& made, const std::string& handedBack);
  void KeepWhatIsWrittenInto(PlainFile& deleted);
  Status Refused(Status refusal, PlainFile& mine, const std::string& madePath,
                 const FileVersion& made, const std::string& handedBack);
};

Status Save::Run() {
  Looked old;
  Status looked = fs.Look(target, old);
  if (!looked.ok()) return looked;
  const bool existed = old.kind != Kind::None;
  if (old.kind == Kind::Folder) return Status::Failed(FailureCause::Other, "the path is a folder");
  if (old.kind == Kind::Other)
    return Status::Failed(FailureCause::Other, "the path is not an ordinary file");
  if (existed) {
    // Replacing a file needs only the folder's permission; a file that is
    // read-only (or immutable) must stay as it is all the same.
    if (old.readOnly) return Status::Failed(FailureCause::ReadOnly, "the file is read-only");
    Status may = fs.MayWrite(target);
    if (!may.ok()) return may;
  }
  // Nothing is written for a file that is no longer the one read.
  Status same = Unchanged();
  if (!same.ok()) return same;
  // Other names of the file must see the new contents too.
  if (existed && old.links > 1) return InPlace(old);

  std::random_device seed;
  std::string made;
  std::unique_ptr<PlainFile> file;
  for (int attempt = 0; attempt < 16 && !file; ++attempt) {
    made = fs.Join(folder(), temp_name::Make(name(), seed()));
    bool exists = false;
    Status created = fs.CreateNew(made, file, exists);
    if (!created.ok()) {
      // The file itself may still be writable (write access to it, not to its folder).
      if (existed && created.cause == FailureCause::FolderRefusesNewFiles) return InPlace(old);
      return created;
    }
  }
  if (!file) return Status::Failed(FailureCause::Other, "every temporary name is taken");
  const auto fail = [&](Status failure) {
    static_cast<void>(file->Delete());
    return failure;
  };
  Status wrote = WriteSummed(*file, contents, checksum);
  if (!wrote.ok()) return fail(wrote);
  if (existed) {
    bool allKept = true;
    Status given = fs.GiveProperties(target, old, *file, allKept);
    if (!given.ok()) {
      // A file gone or replaced meanwhile has no properties to give.
      Status same = Unchanged();
      return fail(same.ok() ? given : same);
    }
    // What a new file cannot be given stays with the old one, rewritten.
    if (!allKept) {
      static_cast<void>(file->Delete());
      return InPlace(old);
    }
  } else {
    Status given = fs.GiveNewFileProperties(*file);
    if (!given.ok()) return fail(given);
  }
  Status flushed = file->Flush();
  if (!flushed.ok()) return fail(flushed);

  FileVersion made_;
  static_cast<void>(file->Version(made_));
  // Checked again right before each try, and what the swap takes off the name
  // looked at before the swap stands.
  bool again = false;
  std::string handedBack;
  Status swapped;
  do {
    swapped = Unchanged();
    if (!swapped.ok()) return fail(swapped);
    if (!existed) {
      swapped = fs.NameNew(*file, made, target, again);
    } else if (fs.ExchangesNames()) {
      swapped = SwapByExchange(*file, made, handedBack, again);
    } else {
      swapped = SwapByRenames(*file, made, handedBack, again);
    }
  } while (!swapped.ok() && again && patience.Wait());
  if (swapped.ok()) return AfterSwap(*file, handedBack);
  if (swapped.cause == FailureCause::ChangedMeanwhile) return Refused(swapped, *file, made, made_, handedBack);
  if (swapped.cause == FailureCause::OldFileSetAside) return fail(swapped);
  static_cast<void>(file->Delete());
  // Still refused after the second of retries (a holder that lets the file
  // be written but not swapped), or a folder that lets this user make files
  // but not replace another's: the file itself may still be written.
  if (existed && (again || swapped.cause == FailureCause::FolderRefusesNewFiles))
    return InPlace(old);
  return swapped;
}

// A swap by an exchange of the names (natively), one attempt. The old file is
// held (while nobody writes it) and looked at first, and the names are
// exchanged only while the name still leads to it: the new file is under the
// name only for a save that stands, but for a moment. They stand when what
// came off the name is the file held and no open for writing came meanwhile
// (one that had found the name before); else they are exchanged back. Ends as
// FileSystem::Exchange, or as SwapByRenames; handedBack names the old file,
// now under madePath, where the exchange stands.
Status Save::SwapByExchange(PlainFile& made, const std::string& madePath, std::string& handedBack,
                            bool& again) {
  handedBack.clear();
  again = false;
  std::unique_ptr<PlainFile> held;
  bool found = false;
  Status opened = fs.Open(target, Access::Held, held, found);
  if (!opened.ok()) {
    again = opened.cause == FailureCause::InUse;
    return opened;
  }
  if (!found) return Status::Failed(FailureCause::ChangedMeanwhile, "another program removed the file");
  // The look takes a while: the name must still lead to the file held right
  // before the exchange, or the exchange would take another program's file
  // off the name and show ours until it is exchanged back.
  if (!AsRead(*held) || !fs.StillUnder(*held, target)) {
    return Status::Failed(FailureCause::ChangedMeanwhile,
                          "another program wrote the file while it was saved");
  }
  bool exchanged = false;
  Status swapped = fs.Exchange(made, madePath, target, exchanged, again);
  if (!swapped.ok() || !exchanged) return swapped;
  // Where the system cannot tell of writers, the file is looked at again.
  const FileSystem::Since since = fs.OpenedForWritingSince(*held);
  if (fs.StillUnder(*held, madePath) && since != FileSystem::Since::Some &&
      (since == FileSystem::Since::None || AsRead(*held))) {
    handedBack = madePath;
    return Status::Ok();
  }
  bool back = false;
  bool wait = false;
  if (!fs.Exchange(made, target, madePath, back, wait).ok() || !back)
    handedBack = madePath;  // theirs, the new file under the name
  return Status::Failed(FailureCause::ChangedMeanwhile,
                        "another program wrote the file while it was saved");
}

// A swap without an exchange of the names (Windows), one attempt. The old file
// is held so that no other program may change it, looked at, and only when it
// is the version read renamed away (through the same handle) and the new one
// given the name: the name is empty only between those two renames, and
// neither replaces a file. Ends as FileSystem::Swap does; handedBack names the
// old file under our backup name whenever it has left the name.
Status Save::SwapByRenames(PlainFile& made, const std::string& madePath, std::string& handedBack,
                           bool& again) {
  handedBack.clear();
  again = false;
  // A holder that lets go soon (an antivirus scanner, an indexer, a program
  // still writing the file) is waited for.
  const auto forNow = [](const Status& refusal) {
    return refusal.cause == FailureCause::InUse || refusal.cause == FailureCause::AccessDenied;
  };
  std::unique_ptr<PlainFile> held;
  bool found = false;
  Status opened = fs.Open(target, Access::Held, held, found);
  if (!opened.ok()) {
    again = forNow(opened);
    return opened;
  }
  if (!found) return Status::Failed(FailureCause::ChangedMeanwhile, "another program removed the file");
  if (!AsRead(*held)) {
    return Status::Failed(FailureCause::ChangedMeanwhile,
                          "another program wrote the file while it was saved");
  }
  std::random_device seed;
  const std::string backup = fs.Join(folder(), temp_name::MakeBackup(name(), seed()));
  Status away = held->RenameTo(backup);
  if (!away.ok()) {
    again = forNow(away);
    return away;
  }
  Status named = fs.NameNew(made, madePath, target, again);
  if (named.ok()) {
    handedBack = backup;
    return named;
  }
  if (named.cause == FailureCause::ChangedMeanwhile) {
    // Another program made a file under the name meanwhile: both are kept,
    // and the old one stays beside. It is not given the name again: that
    // program may be deleting its file to make it anew, and a file given the
    // name in that moment would be cut to what the program had read.
    handedBack = backup;
    named.detail = "another program made the file while it was replaced";
    return named;
  }
  const bool tryAgain = again;
  again = false;
  Status back = held->RenameTo(target);
  if (back.ok()) {
    // Held all along, it is still the version read; only the renames changed
    // its change time, which the next try's look would take for a write.
    FileVersion now;
    if (held->Version(now).ok()) expected.version.changeTime = now.changeTime;
    again = tryAgain;
    return named;
  }
  if (back.cause == FailureCause::NameTaken) {
    handedBack = backup;
    return Status::Failed(FailureCause::ChangedMeanwhile,
                          "another program made the file while it was replaced");
  }
  Status aside = Status::Failed(FailureCause::OldFileSetAside,
                                "cannot put the old file back (" + back.detail + ") after: " +
                                    named.detail + "; the old file waits as " +
                                    fs.NameOf(backup) + " and comes back at the next start",
                                backup);
  return aside;
}

// Another program wrote the file while it was swapped: its file is kept (back
// under the name, or visibly beside), and ours goes, unless a write of that
// program landed on it while it had the name.
Status Save::Refused(Status refusal, PlainFile& mine, const std::string& madePath,
                     const FileVersion& made, const std::string& handedBack) {
  bool found = false;
  if (!handedBack.empty()) {
    std::unique_ptr<PlainFile> theirs;
    Status opened = fs.Open(handedBack, Access::Ours, theirs, found);
    if (opened.cause == FailureCause::InUse) opened = fs.Open(handedBack, Access::Read, theirs, found);
    if (opened.ok() && found && KeepByRenaming(fs, *theirs, folder(), name(), kept).ok()) {
      refusal.file = kept.back();
      refusal.detail += "; its version is kept beside";
    }
  }
  if (handedBack == madePath) {
    refusal.detail += "; the new contents are under the name";
    return refusal;
  }
  FileVersion now;
  if (mine.Version(now).ok() && now.size == made.size && now.lastWrite == made.lastWrite) {
    static_cast<void>(mine.Delete());
  } else {
    static_cast<void>(KeepByRenaming(fs, mine, folder(), name(), kept));
  }
  static_cast<void>(fs.FlushFolder(folder()));
  return refusal;
}

// The new bytes are under the name: the save is done; the old file goes,
// unless another program has opened it for writing since it was looked at
// (its open found the name before the swap): then what it writes there is
// kept beside, for the user. One whose open comes only once the old file is
// deleted writes into the deleted file: that is waited for to the end of the
// save, and what it wrote is kept beside as well.
Status Save::AfterSwap(PlainFile& made, const std::string& handedBack) {
  static_cast<void>(fs.VersionUnderName(made, target, written));
  std::unique_ptr<PlainFile> off;
  bool found = false;
  Status opened = handedBack.empty() ? Status::Ok() : fs.Open(handedBack, Access::Ours, off, found);
  if (opened.cause == FailureCause::InUse) opened = fs.Open(handedBack, Access::Read, off, found);
  bool deleted = false;
  if (opened.ok() && found) {
    if (fs.OthersWriting(*off)) {
      static_cast<void>(KeepByRenaming(fs, *off, folder(), name(), kept));
    } else {
      deleted = off->Delete().ok();
    }
  }
  Status durable = fs.FlushFolder(folder());
  const Status closed = made.Close();
  if (durable.ok()) durable = closed;
  if (deleted && fs.OpenedForWritingSince(*off) == FileSystem::Since::Some)
    KeepWhatIsWrittenInto(*off);
  if (!durable.ok()) durable.detail = "the file is replaced, but " + durable.detail;
  return durable;
}

// A deleted file another program has open for writing: once it has let go of
// it (within a second), its bytes under a visible name beside.
void Save::KeepWhatIsWrittenInto(PlainFile& deleted) {
  Patience writing;
  while (fs.OthersWriting(deleted) && writing.Wait()) {
  }
  std::string bytes;
  std::string path;
  if (ReadAll(deleted, bytes).ok() && KeepBytes(fs, bytes, folder(), name(), path).ok())
    kept.push_back(path);
}

Status Save::InPlace(const Looked& old) {
  std::unique_ptr<PlainFile> file;
  bool found = false;
  // Shared for reading only (Windows): no other program opens it for writing
  // from the last check to the end of the rewrite. A holder that already has
  // it open for writing is let be, and the file written shared.
  Status opened = fs.Open(target, Access::ReadWriteAlone, file, found);
  if (!opened.ok() && opened.cause == FailureCause::InUse)
    opened = fs.Open(target, Access::ReadWrite, file, found);
  if (!opened.ok()) return opened;
  if (!found) return Changed(Looked{}, expected);
  FileVersion now;
  Status version = file->Version(now);
  if (!version.ok()) return version;
  if (!replaceWhatever && now != expected.version) {
    Looked looked;
    looked.kind = Kind::Plain;
    return Changed(looked, expected);
  }
  auto beside = fs.Slot(folder(), name(), old);
  Status rewritten = InPlaceWith(*file, *beside);
  if (rewritten.cause != FailureCause::FolderRefusesNewFiles) return rewritten;
  // A folder that lets the file be written but takes no new file: the copy
  // goes to this user's own folder, where the next start looks for it too.
  const std::string own = fs.UserStateFolder(true);
  if (own.empty()) return rewritten;
  auto inOwnFolder = fs.Slot(own, UserStateName(name(), file->Identity(), target), old);
  rewritten = InPlaceWith(*file, *inOwnFolder);
  fs.RemoveIfEmpty(own);
  return rewritten;
}

Status Save::InPlaceWith(PlainFile& file, RollbackSlot& slot) {
  const StillAsRead stillAsRead = [&](std::string_view oldBytes) {
    if (replaceWhatever) return Status::Ok();
    FileVersion now;
    Status version = file.Version(now);
    if (!version.ok()) return version;
    const bool same = now == expected.version &&
                      (!expected.knowsBytes || Checksum(oldBytes) == expected.checksum);
    if (same) return Status::Ok();
    Looked looked;
    looked.kind = Kind::Plain;
    return Changed(looked, expected);
  };
  Status rewritten =
      RewriteInPlace(file, file.Identity(), slot, contents, stillAsRead, &checksum);
  if (rewritten.ok()) static_cast<void>(file.Version(written));
  return rewritten;
}

}  // namespace

std::string UserStateName(const std::string& name, const FileIdentity& identity,
                          const std::string& fullPath) {
  std::string folded = fullPath;
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name + "." + hex::Digits(identity.volume, 16) + "-" + hex::Digits(identity.file, 16) +
         "." + hex::Digits(Checksum(folded), 16);
}

FileRead ReadWholeFileWith(FileSystem& fs, const std::string& programPath) {
  FileRead result;
  std::string path;
  Status resolved = fs.Resolve(programPath, path);
  if (!resolved.ok()) {
    result.found = true;
    result.status = Status::Failed(FailureCause::Unreadable, resolved.detail);
    return result;
  }
  Looked looked;
  Status look = fs.Look(path, looked);
  if (!look.ok()) {
    if (look.cause == FailureCause::FolderMissing) {
      result.folderFound = false;
      return result;
    }
    result.found = true;
    if (look.cause != FailureCause::InUse) look.cause = FailureCause::Unreadable;
    result.status = std::move(look);
    return result;
  }
  if (looked.kind == Kind::None) return result;
  result.found = true;
  if (looked.kind != Kind::Plain) {
    // Never opened: a FIFO under the name is refused, not waited on.
    result.status = Status::Failed(
        FailureCause::Unreadable,
        looked.kind == Kind::Folder ? "the path is a folder" : "the path is not a file");
    return result;
  }
  std::unique_ptr<PlainFile> file;
  bool found = false;
  Status opened = fs.Open(path, Access::Read, file, found);
  if (!opened.ok()) {
    if (opened.cause != FailureCause::InUse) opened.cause = FailureCause::Unreadable;
    opened.detail = "cannot open the file: " + opened.detail;
    result.status = std::move(opened);
    return result;
  }
  if (!found) {
    // Gone between the look and the open, or put in place by something else.
    result.found = false;
    return result;
  }
  // Taken before the bytes: a write while they are read makes the version stale.
  Status version = file->Version(result.version);
  if (version.ok()) version = ReadAll(*file, result.bytes);
  if (!version.ok()) {
    result.status = Status::Failed(FailureCause::Unreadable, version.detail);
    result.bytes.clear();
    return result;
  }
  result.checksum = Checksum(result.bytes);
  return result;
}

Status RecoverInterruptedSaveWith(FileSystem& fs, const std::string& programPath,
                                  std::vector<std::string>& keptCopies) {
  std::string target;
  if (!fs.Resolve(programPath, target).ok()) return Status::Ok();  // the save will say why
  return Recover(fs, target, keptCopies);
}

Status ReplaceFileAtomicallyWith(FileSystem& fs, const std::string& programPath,
                                 const ContentSource& contents) {
  FileTurn turn;
  std::string target;
  Status saved = FileTurn::Take(programPath, turn);
  if (saved.ok()) saved = fs.Resolve(programPath, target);
  // What a crash left is kept visibly and told of by the next start's load.
  std::vector<std::string> kept;
  if (saved.ok()) saved = Recover(fs, target, kept);
  if (!saved.ok()) return saved;
  Patience patience;
  Save save{fs, target, contents, Expected{}, true, patience, kept, {}, 0};
  saved = save.Run();
  if (saved.ok()) RemoveLeftovers(fs, target);
  return saved;
}

Status ReplaceReadFileWith(FileSystem& fs, const std::string& programPath, const FileRead& read,
                           const ContentSource& contents, Patience& patience,
                           FileVersion& written, std::uint64_t& writtenChecksum,
                           std::vector<std::string>& keptCopies) {
  if (!read.status.ok()) return read.status;
  std::string target;
  Status saved = fs.Resolve(programPath, target);
  if (!saved.ok()) return saved;
  Save save{fs,       target, contents,   Expected{read.found, read.version, true, read.checksum},
            false,    patience, keptCopies, {},  0};
  saved = save.Run();
  if (saved.ok()) {
    written = save.written;
    writtenChecksum = save.checksum;
    RemoveLeftovers(fs, target);
  }
  return saved;
}

}  // namespace platform::files

namespace platform {

FileRead ReadWholeFile(const std::string& path) {
  return files::ReadWholeFileWith(files::FileSystem::System(), path);
}

Status ReplaceFileAtomically(const std::string& path, const ContentSource& contents) {
  return files::ReplaceFileAtomicallyWith(files::FileSystem::System(), path, contents);
}

Status ReplaceReadFile(const FileTurn& /*held by the caller*/, const std::string& path,
                       const FileRead& read, const ContentSource& contents, Patience& patience,
                       FileVersion& written, std::uint64_t& writtenChecksum,
                       std::vector<std::string>& keptCopies) {
  return files::ReplaceReadFileWith(files::FileSystem::System(), path, read, contents, patience,
                                    written, writtenChecksum, keptCopies);
}

Status ReplaceReadFile(const FileTurn& turn, const std::string& path, const FileRead& read,
                       const ContentSource& contents, Patience& patience, FileVersion& written) {
  std::uint64_t checksum = 0;
  std::vector<std::string> kept;
  return ReplaceReadFile(turn, path, read, contents, patience, written, checksum, kept);
}

Status RecoverInterruptedSave(const std::string& path, std::vector<std::string>& keptCopies) {
  return files::RecoverInterruptedSaveWith(files::FileSystem::System(), path, keptCopies);
}

}  // namespace platform
