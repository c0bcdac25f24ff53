// Rewriting a file where it is, when it cannot be swapped for a new one (other
// names of it, a holder that forbids the swap, properties a new file would not
// get), without any moment that leaves a mixed file: the old bytes go first
// into a rollback copy, flushed before the file is touched and marked whole
// only then; a write that fails puts the old bytes back; a crash leaves the
// copy for RestoreFromRollback at the next start.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/files/FileStore.h"
#include "platform/files/OpenFile.h"

namespace platform::files {

Status RewriteInPlace(OpenFile& target, RollbackSlot& slot, const ContentSource& contents);

// The old bytes of a whole rollback copy put back into the file, which is
// opened only then; a copy that is not whole (the crash came before the file
// was touched) leaves it alone. Either way the caller removes the copy after
// success.
using TargetOpener = std::function<Status(std::unique_ptr<OpenFile>& target)>;
Status RestoreFromRollback(OpenFile& copy, const TargetOpener& openTarget);

// The waits before renewed attempts at a swap that another program refuses for
// a moment (an antivirus scanner, an indexer, a sync client): about a second in all.
inline constexpr int kRetryMilliseconds[] = {10, 20, 40, 80, 160, 320, 400};

}  // namespace platform::files
