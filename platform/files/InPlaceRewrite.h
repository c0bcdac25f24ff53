// Rewriting a file where it is, when it cannot be swapped for a new one (other
// names of it, a holder that forbids the swap, properties a new file would not
// get), without any moment that leaves a mixed file: the old bytes (and the new
// ones) go first into a rollback copy, flushed before the file is touched and
// marked whole only then; a write that fails puts the old bytes back; a crash
// leaves the copy for RecoverFromRollback at the next start.
#pragma once

#include <cstdint>
#include <functional>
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
// copies kept in the user's own folder after the file's full path, and tells
// whether a file holds the bytes a save read. Pieces are summed in turn by
// handing each the sum so far.
inline constexpr std::uint64_t kChecksumStart = 0xcbf29ce484222325ull;
std::uint64_t Checksum(std::string_view bytes, std::uint64_t sumSoFar = kChecksumStart);

// Asked once the rollback copy holds the old bytes, right before the first new
// byte is written: whether the file is still the one the save read (not ok,
// ChangedMeanwhile, leaves it untouched).
using StillAsRead = std::function<Status(std::string_view oldBytes)>;

// target is open for reading and writing; identity is its own. newChecksum,
// when given, gets the checksum of the bytes written.
Status RewriteInPlace(OpenFile& target, const FileIdentity& identity, RollbackSlot& slot,
                      const ContentSource& contents, const StillAsRead& stillAsRead = nullptr,
                      std::uint64_t* newChecksum = nullptr);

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

// True when file holds what the interrupted write could have left, whether
// the new bytes are longer or shorter than the old: the old bytes, the new
// bytes, the old bytes with a leading part overwritten by the new (longer by
// the new bytes written past the old end), or such a state with a leading part
// of the old bytes put back over it (longer by the old bytes put back past
// the new end), at any length from the shorter of the two to the longer.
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
// damaged is never put back: it stays, and the recovery fails naming it. A
// copy that records another file than the one under the name is that file's
// own when it lies in a folder several files share (besideTheFile false):
// left as it is. Beside the file it can only be this name's: the file was
// replaced since, and the old bytes are kept visibly.
Status RecoverFromRollback(OpenFile& copy, RecoverySite& site, std::vector<std::string>& kept,
                           bool besideTheFile = true);

// The waits before renewed attempts at a swap that another program refuses for
// a moment (an antivirus scanner, an indexer, a sync client): about a second in all.
inline constexpr int kRetryMilliseconds[] = {10, 20, 40, 80, 160, 320, 400};

}  // namespace platform::files
