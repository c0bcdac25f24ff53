// Rewriting a file where it is, when it cannot be swapped for a new one (other
// names of it, a holder that forbids the swap, properties a new file would not
// get), without any moment that leaves a mixed file: the old bytes (and the new
// ones) go first into a rollback copy, flushed before the file is touched and
// marked whole only then; a write that fails puts the old bytes back; a crash
// leaves the copy for RecoverFromRollback at the next start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/FileStore.h"
#include "platform/files/OpenFile.h"

namespace platform::files {

// The rollback copy: a header of this size, the old bytes, the new bytes. The
// header is written last; before that the place holds zeros.
inline constexpr std::size_t kRollbackHeaderSize = 160;

// The checksum the rollback copy records (64-bit FNV-1a); it also names the
// copies kept in the user's own folder after the file's full path.
std::uint64_t Checksum(std::string_view bytes);

// target is open for reading and writing; identity is its own.
Status RewriteInPlace(OpenFile& target, const FileIdentity& identity, RollbackSlot& slot,
                      const ContentSource& contents);

// What a rollback copy holds, as a crash left it.
struct RollbackRecord {
  enum class State {
    NotOurs,   // no header of ours, nor the zeros of one being made: someone else's file
    NotWhole,  // made but never marked whole: the crash came before the file was touched
    Damaged,   // marked whole, but its bytes are not those its header names
    Whole,
    // Whole, made by an earlier version of the program: its header names only
    // the old bytes' length, so the file cannot be checked against it.
    EarlierVersion,
  };
  State state = State::NotOurs;
  FileIdentity identity;
  std::string oldBytes;
  std::string newBytes;
  std::string problem;  // what is wrong with a damaged copy
};
Status ReadRollback(OpenFile& copy, RollbackRecord& record);

// True when file holds what the interrupted write could have left: the old
// bytes, the new bytes, the old bytes with a leading part overwritten by the
// new (longer by the new bytes written past the old end), or such a state with
// a leading part of the old bytes put back over it.
bool CouldBeLeftBy(std::string_view file, const RollbackRecord& record);

// The platform's part of a recovery: the file and the copy's own name.
class RecoverySite {
 public:
  virtual ~RecoverySite() = default;
  // The file open for reading and writing, with its identity; found is false
  // when it no longer exists.
  virtual Status OpenTarget(std::unique_ptr<OpenFile>& target, FileIdentity& identity,
                            bool& found) = 0;
  // Deletes the rollback copy for good.
  virtual Status RemoveCopy() = 0;
  // Makes a new file of these bytes under a visible name beside the copy;
  // path is its full path.
  virtual Status KeepVisibly(std::string_view bytes, std::string& path) = 0;
  virtual std::string CopyPath() const = 0;
};

// Undoes a save a crash cut short, from the rollback copy it left (open, and
// held by this process): the old bytes go back only into the same file and
// only while it is as the crash left it; otherwise the file stays as it is and
// the old bytes are kept visibly (their path added to kept). A copy that is
// damaged is never put back: it stays, and the recovery fails naming it.
Status RecoverFromRollback(OpenFile& copy, RecoverySite& site, std::vector<std::string>& kept);

// The waits before renewed attempts at a swap that another program refuses for
// a moment (an antivirus scanner, an indexer, a sync client): about a second in all.
inline constexpr int kRetryMilliseconds[] = {10, 20, 40, 80, 160, 320, 400};

}  // namespace platform::files
