// The name of the temporary file a replacement is written to before it is
// renamed over the real one: "<name>.rozazidi-<random>.tmp" beside the file,
// recognisable so that one a crash left behind can be removed later.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::temp_name {

std::string Make(std::string_view fileName, std::uint32_t random);

// True when entry is one of ours for fileName (letter case ignored, as
// Windows folders ignore it).
bool IsOurs(std::string_view fileName, std::string_view entry);

}  // namespace platform::temp_name
