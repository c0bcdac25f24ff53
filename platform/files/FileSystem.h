// The few file primitives a save and its recovery need of a platform, in the
// manner of an Env: the procedure (SaveProcedure.cpp) makes every decision and
// is written once; each platform's file store (FileStore_posix.cpp,
// FileStore_win.cpp) holds only the system calls behind these. A test stands
// in a set that fails where it is told to, so that every branch of the
// procedure is reached on any platform.
//
// Paths are the platform's own, in UTF-8 (on Windows full paths with "\"),
// as Resolve hands them out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/FileStore.h"
#include "platform/files/OpenFile.h"
#include "platform/files/TempFileName.h"
#include "platform/status/Failure.h"

namespace platform::files {

// What a name holds, looked at through links but without opening the file.
struct Looked {
  enum class Kind { None, Plain, Folder, Other };
  Kind kind = Kind::None;
  FileVersion version;
  std::uint32_t links = 1;  // names of the file (hard links)
  bool readOnly = false;    // the read-only attribute; POSIX: no write bit at all
  std::uint32_t mode = 0;   // POSIX: the permission bits
};

// A file of the platform's, open: the in-place rewrite's view of it (OpenFile)
// and what the procedure asks of it besides.
class PlainFile : public OpenFile {
 public:
  virtual Status Version(FileVersion& version) = 0;
  FileIdentity Identity() {
    FileVersion version;
    return Version(version).ok() ? FileIdentity{version.volume, version.id} : FileIdentity{};
  }
  // Who owns the file: the user id (POSIX), the owner's SID as text (Windows).
  virtual Status Owner(std::string& owner) = 0;
  // Deletes the file under the name it was opened by (for good, on disk).
  virtual Status Delete() = 0;
  // Gives it another name in its folder, never over a file there (NameTaken);
  // InUse or AccessDenied when a holder stops it for the moment.
  virtual Status RenameTo(const std::string& path) = 0;
  virtual Status Close() = 0;
};

enum class Access {
  Read,          // for reading, shared with everyone
  ReadWrite,     // for reading and writing, shared with everyone
  // For reading and writing, while no other program may open it for writing
  // (Windows; natively as ReadWrite: nothing binds other programs there).
  ReadWriteAlone,
  // A file of ours, held so that no other copy of the program takes it for a
  // leftover (a lock natively; no sharing at all on Windows); InUse when
  // another holds it.
  Ours,
  // For reading and renaming, while no other program writes it: InUse while
  // another program has it open for writing. On Windows shared for reading
  // only, so that no other program may write, delete or rename it, nor rename
  // another file over it; natively a read with a lease against writers, which
  // OpenedForWritingSince asks (a plain read where no lease is granted).
  Held,
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The file a program's path names: full, links followed, with the letter
  // case of the name as it is on the disk when only its case differs.
  virtual Status Resolve(const std::string& programPath, std::string& path) = 0;
  virtual std::string FolderOf(const std::string& path) = 0;
  virtual std::string NameOf(const std::string& path) = 0;
  virtual std::string Join(const std::string& folder, const std::string& name) = 0;

  // What the name holds now (None, ok, when nothing; FolderMissing when not
  // even its folder is there).
  virtual Status Look(const std::string& path, Looked& looked) = 0;
  // Whether this user may write the file's bytes (the swap itself needs only
  // the folder's permission): ok, or the cause.
  virtual Status MayWrite(const std::string& path) = 0;

  // Opens a plain disk file as itself: never through a link, never waiting
  // on a FIFO or a device. found is false (status ok) when the name holds
  // nothing or something else.
  virtual Status Open(const std::string& path, Access access, std::unique_ptr<PlainFile>& file,
                      bool& found) = 0;
  // A new file under a name of ours, replacing nothing, private to this user
  // until it has the old file's properties, held as Ours. Exists when the
  // name is taken (status ok, file empty).
  virtual Status CreateNew(const std::string& path, std::unique_ptr<PlainFile>& file,
                           bool& exists) = 0;
  // The old file's properties given to the new one; allKept is false where
  // this user may not give them (another owner).
  virtual Status GiveProperties(const std::string& from, const Looked& old, PlainFile& to,
                                bool& allKept) = 0;
  // The properties a file new to the folder gets.
  virtual Status GiveNewFileProperties(PlainFile& to) = 0;

  // Whether the system exchanges two names in one step (Exchange). Where it
  // has no such call (Windows), the procedure swaps by two renames of its
  // own: the old file opened Held, looked at, renamed away, then NameNew.
  virtual bool ExchangesNames() { return false; }
  // Exchanges the names: the new file (open, under `from`) goes to `to`, and
  // what is under `to` goes to `from`. Where the file system has no exchange,
  // the new file is renamed over `to` instead, and `exchanged` is false.
  // Refusals: `again` for a moment (InUse); FolderRefusesNewFiles where the
  // folder lets this user make files but not replace another's; the others.
  virtual Status Exchange(PlainFile& /*made*/, const std::string& /*from*/,
                          const std::string& /*to*/, bool& exchanged, bool& again) {
    exchanged = false;
    again = false;
    return Status::Failed(FailureCause::Other, "this system cannot exchange two names");
  }
  // Whether the name leads to the open file.
  virtual bool StillUnder(PlainFile& file, const std::string& path) = 0;
  // Gives the new file the name, never over a file that has appeared there
  // (then ChangedMeanwhile).
  virtual Status NameNew(PlainFile& made, const std::string& madePath, const std::string& path,
                         bool& again) = 0;
  // Whether another program has the open file open for writing (natively,
  // where a lease is granted: from then on, a new open for writing waits for
  // OpenedForWritingSince or the file's close). False where the system cannot
  // tell, and on Windows, where a swap holds the old file so that no other
  // program may write it.
  virtual bool OthersWriting(PlainFile& /*file*/) { return false; }
  // Whether an open for writing came since the file was opened Held, or
  // since OthersWriting said none (natively, the lease broken; it is let go
  // on); Unknown where the system cannot tell (no lease granted). None on
  // Windows, where a file held lets nobody write it.
  enum class Since { None, Some, Unknown };
  virtual Since OpenedForWritingSince(PlainFile& /*file*/) { return Since::None; }
  // The version of the new file once it has the name.
  virtual Status VersionUnderName(PlainFile& made, const std::string& path,
                                  FileVersion& version) = 0;

  // A folder's entries made durable.
  virtual Status FlushFolder(const std::string& folder) = 0;
  // Our files for the file named `name` in folder, by kind, full paths; only
  // plain files under names of ours as the folder compares names.
  virtual std::vector<std::pair<temp_name::Kind, std::string>> OursIn(const std::string& folder,
                                                                      const std::string& name) = 0;

  // The user this copy runs as, in the form Owner gives.
  virtual std::string CurrentUser() = 0;
  // This user's own folder of the program's (natively the XDG state folder,
  // %LOCALAPPDATA% on Windows), made when `make` is set; empty when none.
  virtual std::string UserStateFolder(bool make) = 0;
  // Removes the folder when it holds nothing.
  virtual void RemoveIfEmpty(const std::string& folder) = 0;

  // The rollback copy "<name>.rozazidi-rollback" in folder, for a file of
  // these properties.
  virtual std::unique_ptr<RollbackSlot> Slot(const std::string& folder, const std::string& name,
                                             const Looked& file) = 0;

  // The system's own calls.
  static FileSystem& System();
};

}  // namespace platform::files
