// Putting a new file in an old one's place on Windows, one attempt. The old
// file is taken off the name first, looked at, and only then does the new one
// take the name: no moment shows the new file under the name unless the old
// one was the version the save read, and neither rename replaces a file, so
// that one another program puts under the name meanwhile is never lost. The
// rename is a parameter, so that tests can stand in for the system's with the
// refusals at chosen steps that they cannot provoke.
#pragma once

#include <functional>
#include <string>

#include "platform/status/Failure.h"

namespace platform::files {

// Renames from to to, never over another file; false with the system's error.
using MoveCall =
    std::function<bool(const std::wstring& from, const std::wstring& to, unsigned long& error)>;

bool SystemMove(const std::wstring& from, const std::wstring& to, unsigned long& error);

// The same for a file of ours taking a name another program may take at the
// same moment: a second name made (which fails at once when the name is
// taken), then ours goes; a rename where the file system makes no second name.
// (Wine's rename that refuses to replace looks, then renames: a file made in
// between is replaced.)
bool SystemPlace(const std::wstring& from, const std::wstring& to, unsigned long& error);

// Whether the file taken off the name, under this path now, is the one the
// save read.
using TakenOffCheck = std::function<bool(const std::wstring& path)>;

// One attempt at putting temp in target's place (with no target, temp takes
// the name, never over a file that has appeared there). Returns:
//  ok: the new file has the name; handedBack names the old one, under a
//    backup name of ours;
//  not ok with `again` set: refused for now, both files under their own names;
//  ChangedMeanwhile: another program wrote or made the file meanwhile: its
//    file is under the name or, where it could not go back, under handedBack;
//    the new file is still temp;
//  OldFileSetAside: neither file could take the name: the old one waits under
//    the backup name (the status's file), for the next recovery to put back;
//  the system's other refusals: the old file under its name, the new one temp.
// move takes the old file off the name; place puts a file of ours on it.
Status SwapIn(const std::wstring& target, const std::wstring& temp, bool existed, bool& again,
              const TakenOffCheck& asRead, std::wstring& handedBack,
              const MoveCall& move = SystemMove, const MoveCall& place = SystemPlace);

}  // namespace platform::files
