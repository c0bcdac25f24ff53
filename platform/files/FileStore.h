// Reading a whole file and replacing it atomically. Paths are UTF-8; on platforms
// whose separator is "/", a "\" in a path is taken as a separator, so the same
// Windows-style paths work in the portable build. Every failure is a Status
// with the cause found and the system's own words in its detail.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status/Failure.h"
#include "platform/text/ByteSink.h"

namespace platform {

struct FileRead {
  Status status;       // not ok when the file exists but could not be read
  bool found = false;  // false when there is no such file (status is then ok)
  std::string bytes;
};

FileRead ReadWholeFile(const std::string& path);

// The new contents of a file, handed to a sink piece by piece, so that a large
// file is written without first being built whole in memory. A source may be
// asked for its pieces more than once. Once a write has failed, the sink
// drops the pieces that still come.
using ContentSource = std::function<void(const ByteSink& sink)>;

// Replaces the file's contents, all or nothing. Usually the pieces go to a
// temporary file beside it, which is flushed and put in the file's place; the
// file keeps its own properties (permissions, owner, extended attributes; on
// Windows its attributes, ACL and streams) and a symbolic link is written
// through to its target. Where the file cannot be swapped (another name of it
// as a hard link, a holder that forbids the swap, an owner this user cannot
// give a new file) it is rewritten where it is, behind a rollback copy of the
// old bytes that undoes a write cut short, now or at the next
// RecoverInterruptedSave. The file is created when missing, its folder never.
// A failure leaves the old file whole; success means the new bytes are on disk.
Status ReplaceFileAtomically(const std::string& path, const ContentSource& contents);
Status ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Puts back the old bytes of a save that a crash cut short while it rewrote the
// file in place, and removes the rollback copy. Nothing to do is success; a
// rollback copy another running save holds is left alone (InUse). The old
// bytes go back only into the same file, as the crash left it; when it has
// changed since, it stays as it is and the old bytes are kept under a visible
// name beside it, whose full path is added to keptCopies (so is that of a
// Windows backup of ours that may be the only copy of the old file).
Status RecoverInterruptedSave(const std::string& path, std::vector<std::string>& keptCopies);
Status RecoverInterruptedSave(const std::string& path);

}  // namespace platform
