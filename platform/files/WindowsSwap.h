// Putting a new file in an old one's place on Windows, one attempt. The old
// file is held first, so that no other program may write, delete or rename
// it, and looked at through that handle; only when it is the version the save
// read is it renamed away through the same handle and the new one given the
// name. The name is empty only between that rename and the next; neither
// replaces a file, so that one another program puts under the name meanwhile
// is never lost. The renames are parameters, so that tests can stand in for
// the system's with the refusals at chosen steps that they cannot provoke.
#pragma once

#include <functional>
#include <string>

#include "platform/files/FileSystem.h"
#include "platform/status/Failure.h"

namespace platform::files {

// Renames from to to, never over another file; false with the system's error.
using MoveCall =
    std::function<bool(const std::wstring& from, const std::wstring& to, unsigned long& error)>;

// The same for a file of ours taking a name another program may take at the
// same moment: a second name made (which fails at once when the name is
// taken), then ours goes; a rename where the file system makes no second name.
// (Wine's rename that refuses to replace looks, then renames: a file made in
// between is replaced.)
bool SystemPlace(const std::wstring& from, const std::wstring& to, unsigned long& error);

// Renames a held file through its handle, never over another file.
using HeldMoveCall =
    std::function<bool(PlainFile& held, const std::wstring& to, unsigned long& error)>;
bool SystemMoveHeld(PlainFile& held, const std::wstring& to, unsigned long& error);

// The renames of a swap: the old file's (held) off the name and back, and a
// file of ours (closed) onto it.
struct SwapMoves {
  HeldMoveCall moveHeld = SystemMoveHeld;
  MoveCall place = SystemPlace;
};

// Whether the old file, held, is the one the save read.
using HeldCheck = std::function<bool(PlainFile& held)>;

// One attempt at putting temp in target's place (with no target, temp takes
// the name, never over a file that has appeared there). Returns:
//  ok: the new file has the name; handedBack names the old one, under a
//    backup name of ours;
//  not ok with `again` set: refused for now (another program holds the file
//    or stops a rename), both files under their own names;
//  ChangedMeanwhile: another program wrote, removed or made the file: its
//    file is under the name, and the old one, if it had left the name, under
//    handedBack; the new file is still temp;
//  OldFileSetAside: neither file could take the name: the old one waits under
//    the backup name (the status's file), for the next recovery to put back;
//  the system's other refusals: the old file under its name, the new one temp.
Status SwapIn(const std::wstring& target, const std::wstring& temp, bool existed, bool& again,
              const HeldCheck& asRead, std::wstring& handedBack, const SwapMoves& moves = {});

}  // namespace platform::files
