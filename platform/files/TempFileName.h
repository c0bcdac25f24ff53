// The names of the files a save makes beside the real one, recognisable so
// that those a crash left behind can be found later:
//   "<name>.rozazidi-<random>.tmp"           the new contents, before they take the name;
//   "<name>.rozazidi-<random>.bak"           the old file while Windows swaps the two;
//   "<name>.rozazidi-rollback"               the old bytes while the file is rewritten in place;
//   "<name>.rozazidi-rollback.rozazidi-<random>.tmp"  that copy while it is made.
// And one name that is never cleaned up: "<name>.rozazidi-saved-<date>-<time>",
// a copy of the old file that recovery did not put back and keeps for the user.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace platform::temp_name {

std::string Make(std::string_view fileName, std::uint32_t random);
std::string MakeBackup(std::string_view fileName, std::uint32_t random);
std::string Rollback(std::string_view fileName);
std::string MakeRollbackStaging(std::string_view fileName, std::uint32_t random);
// With the local date and time, e.g. "vrelk.ini.rozazidi-saved-20261225-153000".
std::string Saved(std::string_view fileName, std::time_t when);

// How names are compared: as the file system compares them (exactly on POSIX,
// without regard to ASCII letter case on Windows).
enum class LetterCase { Exact, Ignored };

enum class Kind { None, Temporary, Backup, Rollback, RollbackStaging };

// Which of our files for fileName entry names, if any.
Kind KindOf(std::string_view fileName, std::string_view entry, LetterCase letterCase);
Kind KindOf(std::wstring_view fileName, std::wstring_view entry, LetterCase letterCase);

// True when entry is a temporary file (IsOurs) or a backup (IsBackup) of ours
// for fileName, letter case ignored as Windows folders ignore it.
bool IsOurs(std::string_view fileName, std::string_view entry);
bool IsBackup(std::string_view fileName, std::string_view entry);

}  // namespace platform::temp_name
