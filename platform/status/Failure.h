// One failure type for the whole path from the file store to the message box:
// what went wrong, as a cause the window can name, and the system's own words.
#pragma once

#include <string>
#include <utility>

namespace platform {

enum class FailureCause {
  None,
  UnreadableAtStart,     // the file could not be read when the program started
  Unreadable,            // the file exists but cannot be read now
  ReadOnly,              // the file, or the folder it lies in, refuses writing
  InUse,                 // another program holds the file
  FolderRefusesNewFiles, // the folder lets no new file be made, and the file cannot be written in place
  FolderMissing,         // the file's folder does not exist
  DiskFull,
  NotRepresentable,      // a text the ANSI code page cannot represent
  LineBreakInText,       // a CR, LF or NUL in a name or value
  Other,                 // the system refused for a reason of its own
};

struct Status {
  FailureCause cause = FailureCause::None;
  std::string detail;  // the system's reason, or the key concerned, when there is one

  bool ok() const { return cause == FailureCause::None; }

  static Status Ok() { return {}; }
  static Status Failed(FailureCause cause, std::string detail = {}) {
    return {cause, std::move(detail)};
  }
};

}  // namespace platform
