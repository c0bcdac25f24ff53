// The names of the files a save makes beside the real one, recognisable so
// that those a crash left behind can be found later:
//   "<name>.rozazidi-<random>.tmp"  the new contents, before they take the name;
//   "<name>.rozazidi-<random>.bak"  the old file while Windows swaps the two;
//   "<name>.rozazidi-rollback"      the old bytes while the file is rewritten in place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::temp_name {

std::string Make(std::string_view fileName, std::uint32_t random);
std::string MakeBackup(std::string_view fileName, std::uint32_t random);
std::string Rollback(std::string_view fileName);

// True when entry is a temporary file (IsOurs) or a backup (IsBackup) of ours
// for fileName, letter case ignored as Windows folders ignore it.
bool IsOurs(std::string_view fileName, std::string_view entry);
bool IsBackup(std::string_view fileName, std::string_view entry);

}  // namespace platform::temp_name
