// Reading a whole file and replacing it atomically. Paths are UTF-8; on platforms
// whose separator is "/", a "\" in a path is taken as a separator, so the same
// Windows-style paths work in the portable build. Every failure is a Status
// with the cause found and the system's own words in its detail. The
// procedure is written once (SaveProcedure.cpp) over each platform's file
// primitives (FileSystem.h).
//
// Other writers: copies of this program (in any Windows session) take turns at
// a file (FileTurn), so that none reads while another writes. Programs of other
// kinds are not bound by the turn; a save checks, right before it swaps, that
// the file under the name is still the version it read (FileVersion), and
// looks at the file its swap took off the name (ChangedMeanwhile when another
// program wrote it meanwhile).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/ContentSource.h"
#include "platform/status/Failure.h"
#include "platform/text/ByteSink.h"

namespace platform {

// What tells one version of a file under its name from another: the file
// itself (volume and file id; device and inode), its length, its last write
// and its last change (POSIX st_ctime; ChangeTime on Windows), which the
// system sets on every write, rename or change of properties and which no
// program can put back. A file replaced, rewritten where it is, or deleted
// and made anew under a re-used id, is another version.
struct FileVersion {
  std::uint64_t volume = 0;
  std::uint64_t id = 0;
  std::uint64_t size = 0;
  std::int64_t lastWrite = 0;
  std::int64_t changeTime = 0;

  bool operator==(const FileVersion& other) const {
    return volume == other.volume && id == other.id && size == other.size &&
           lastWrite == other.lastWrite && changeTime == other.changeTime;
  }
  bool operator!=(const FileVersion& other) const { return !(*this == other); }
};

struct FileRead {
  Status status;        // not ok when the file exists but could not be read
  bool found = false;   // false when there is no such file (status is then ok)
  bool folderFound = true;  // false when not even the file's folder is there
  std::string bytes;
  FileVersion version;  // of the bytes read, when found
  std::uint64_t checksum = 0;  // of the bytes read (files::Checksum), when found
};

// Reads the file once, without waiting. Returns: ok and found with the bytes;
// ok and not found for no file (folderFound false when its folder is missing
// too); found with InUse when a holder shares no reading (Windows); found
// with Unreadable otherwise (a folder, a FIFO, no permission). Leaves the disk
// as it was.
FileRead ReadWholeFile(const std::string& path);

// The waits a save may spend, in all, on holders that let go (an antivirus
// scanner, an indexer, a sync client, a program that shares nothing for a
// moment) and on a file that is briefly missing: the steps of
// files::kRetryMilliseconds, about a second. One for each save, shared by its
// read and its swap.
class Patience {
 public:
  // Sleeps the next step; false, at once, when the second is spent.
  bool Wait();

 private:
  std::size_t next_ = 0;
};

// This copy's turn at a file: while one copy of the program holds it, every
// other copy waits before it reads or saves the file, in every Windows session
// (a named mutex in the global namespace, from the final path of the file's
// folder and the file's name, the letter case Windows ignores folded;
// natively a lock on the file's folder, which stays the same when the file is
// swapped). It lasts until the object is destroyed, in the thread that took
// it. A process that dies lets go of it.
class FileTurn {
 public:
  class Lock {
   public:
    virtual ~Lock() = default;
  };

  static constexpr int kTurnWaitMilliseconds = 10000;

  FileTurn();
  ~FileTurn();
  FileTurn(FileTurn&&) noexcept;
  FileTurn& operator=(FileTurn&&) noexcept;

  // Waits for the turn at the file at path, up to waitMilliseconds (a save
  // of another copy takes far less, a second of retries included; a start
  // that must show its window soon waits less).
  // Returns: ok with the turn held; ok without a lock where none can be had
  // nor is needed (POSIX: the folder is missing or cannot be opened); InUse
  // when another copy kept its turn past the wait. Leaves the disk as it was
  // (the lock itself is no file).
  static Status Take(const std::string& path, FileTurn& turn,
                     int waitMilliseconds = kTurnWaitMilliseconds);


 private:
  std::unique_ptr<Lock> lock_;
};

// Replaces the file's contents, all or nothing. Usually the pieces go to a
// temporary file beside it, which is flushed and put in the file's place; the
// file keeps its own properties (permissions, owner, extended attributes; on
// Windows its attributes, access list and creation time, not its alternate
// streams) and a symbolic link is written
// through to its target. Where the file cannot be swapped (another name of it
// as a hard link, a holder that forbids the swap, an owner this user cannot
// give a new file) it is rewritten where it is, behind a rollback copy of the
// old bytes that undoes a write cut short, now or at the next
// RecoverInterruptedSave. The file is created when missing, its folder never.
// A failure leaves the old file whole; success means the new bytes are on disk.
// Takes this copy's turn at the file for the save; replaces whatever lies
// under the name, but makes no new file over one that appeared meanwhile.
// Returns: ok; ReadOnly (the attribute, no write permission, an immutable
// file); InUse (a holder that still refuses after the second of retries,
// another copy keeping its turn, a rollback copy another save holds);
// FolderMissing; FolderRefusesNewFiles; DiskFull; ChangedMeanwhile (a file
// appeared where there was none); Unreadable (a save cut short that cannot be
// undone); OldFileSetAside (the old file only under a backup name of ours,
// the status's file, which the next recovery puts back); Other, the system's
// words in the detail. Every failure leaves the old file whole and nothing of
// ours beside it, but for a rollback copy or a backup that the status names.
Status ReplaceFileAtomically(const std::string& path, const ContentSource& contents);
Status ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// The same within a turn the caller holds, and only over what it read: the
// version `read` found (and its bytes, by their checksum), or no file when it
// found none; a file made new never takes the place of one that has appeared
// meanwhile. Holders that refuse the swap for a moment are waited for with
// `patience`. Returns: ok, with `written` the version now under the name and
// writtenChecksum that of its bytes; ChangedMeanwhile when another program
// replaced, rewrote, removed or made the file since `read` (the file as that
// program left it; a write of its that could not be put back under the name
// is kept visibly, its path in the status's file and in keptCopies); the
// causes of ReplaceFileAtomically otherwise, the old file whole.
//
// The swap hands back the file it took off the name (natively an exchange of
// the two names where the file system has one; on Windows the old file
// renamed to a backup name before the new one takes the name). When that is
// not the version read, another program wrote between the last check and the
// swap: its file goes back under the name, and the save is ChangedMeanwhile,
// for the caller (ProfileFile::Update) to make its changes again on what that
// program wrote. On the in-place path the file is looked at once more right
// before its first byte is written. What may still be lost, path by path, is in
// docs/reliability.md.
//
// What a crash left of an earlier save is the caller's to undo first, within
// the same turn (RecoverInterruptedSave, as every ProfileFile load does): no
// copy of ours can leave more while the turn is held.
Status ReplaceReadFile(const FileTurn& turn, const std::string& path, const FileRead& read,
                       const ContentSource& contents, Patience& patience, FileVersion& written,
                       std::uint64_t& writtenChecksum, std::vector<std::string>& keptCopies);
// The same, the checksum and the kept copies' names dropped.
Status ReplaceReadFile(const FileTurn& turn, const std::string& path, const FileRead& read,
                       const ContentSource& contents, Patience& patience, FileVersion& written);

// Puts back the old bytes of a save that a crash cut short while it rewrote the
// file in place, and removes the rollback copy. Nothing to do is success; a
// rollback copy another running save holds is left alone (InUse, naming it). The old
// bytes go back only into the same file, as the crash left it; when it has
// changed since, it stays as it is and the old bytes are kept under a visible
// name beside it, whose full path is added to keptCopies (so is that of a
// Windows backup of ours that may be the only copy of the old file). Call it
// within the turn at the file.
Status RecoverInterruptedSave(const std::string& path, std::vector<std::string>& keptCopies);
// The same, the kept copies' names dropped.
inline Status RecoverInterruptedSave(const std::string& path) {
  std::vector<std::string> kept;
  return RecoverInterruptedSave(path, kept);
}

}  // namespace platform
