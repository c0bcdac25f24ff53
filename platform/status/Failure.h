// One failure type for the whole path from the file store to the message box:
// what went wrong, as a cause the window can name, the file the user must know
// of, and the system's own words.
#pragma once

#include <string>
#include <utility>

namespace platform {

// One cause for each piece of advice the user needs: causes differ where what
// the user should do differs.
enum class FailureCause {
  None,
  UnreadableAtStart,     // the file could not be read when the program started
  RollbackUnreadableAtStart,  // our own rollback copy could not be read, or was held, when the program started (file: its path)
  BusyAtStart,           // another copy of the program kept its turn at the file while this one started
  Unreadable,            // the file exists but cannot be read now
  RollbackUnreadable,    // our own rollback copy beside the file cannot be read (file: its path)
  ReadOnly,              // the file has the read-only attribute (POSIX: no write permission bit at all)
  AccessDenied,          // the system refuses this user (permissions, write-protected media, immutable)
  InUse,                 // another program holds the file
  FileVanished,          // the file was there when the program started but is gone now
  AppearedSinceStart,    // the file was not there when the program started but is now: its values were never shown
  ChangedMeanwhile,      // another program kept changing the file while it was being saved
  NameTaken,             // something not ours lies under a name a save needs (file: its path)
  OldFileSetAside,       // the old file waits under a name of ours until the next start (file: its path)
  FolderRefusesNewFiles, // the folder lets no new file be made, and the file cannot be written in place
  FolderMissing,         // the file's folder does not exist
  DiskFull,
  NotRepresentable,      // a text the file's encoding cannot represent
  LineBreakInText,       // a CR, LF or NUL in a name or value
  Other,                 // the system refused for a reason of its own
};

struct [[nodiscard]] Status {
  FailureCause cause = FailureCause::None;
  std::string detail;  // the system's reason, or the key concerned, when there is one
  std::string file;    // a file the user must be told of by name (see the causes), else empty

  bool ok() const { return cause == FailureCause::None; }

  static Status Ok() { return {}; }
  static Status Failed(FailureCause cause, std::string detail = {}, std::string file = {}) {
    return {cause, std::move(detail), std::move(file)};
  }
};

}  // namespace platform
