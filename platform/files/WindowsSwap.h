// Putting a new file in an old one's place on Windows, one attempt. The
// replacement call is a parameter, so that tests can stand in for the system's
// ReplaceFileW with the partial failures that Wine never gives.
#pragma once

#include <functional>
#include <string>

#include "platform/status/Failure.h"

namespace platform::files {

// Replaces `replaced` by `replacement`, the old file becoming `backup`; false
// with the system's error code when it fails.
using ReplaceCall =
    std::function<bool(const std::wstring& replaced, const std::wstring& replacement,
                       const std::wstring& backup, unsigned long& error)>;

// The system's ReplaceFileW, keeping the old file's properties where it can.
bool SystemReplace(const std::wstring& replaced, const std::wstring& replacement,
                   const std::wstring& backup, unsigned long& error);

// One attempt at putting temp in target's place (with MoveFileExW when there
// was no target). Not ok with `again` set: refused for now, both files under
// their own names. Whatever fails, the old file stays under its name or, when
// even putting it back is refused, waits as a backup of ours that the next
// RecoverInterruptedSave puts back (the detail names it).
Status SwapIn(const std::wstring& target, const std::wstring& temp, bool existed, bool& again,
              const ReplaceCall& replace = SystemReplace);

}  // namespace platform::files
