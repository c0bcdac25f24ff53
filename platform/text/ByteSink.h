// Where bytes go piece by piece: the INI engine hands a file's new contents to
// one, and the file store writes what it is handed, so a large file is never
// built whole in memory. Neither knows the other; both know this.
#pragma once

#include <functional>
#include <string_view>

namespace platform {

using ByteSink = std::function<void(std::string_view piece)>;

}  // namespace platform
