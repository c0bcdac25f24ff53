// Writing one key as WritePrivateProfileStringA places it: over the first
// matching key's line, or at the end of its section, or in a new section at
// the end of the file. The text itself is never changed: the edits are kept
// in the content beside it.
#pragma once

#include <string_view>

#include "platform/ini/IniContent.h"
#include "platform/ini/WriteStatus.h"

namespace platform::ini {

// Names and value already in the file's encoding and trimmed, free of CR, LF and NUL.
WriteStatus WriteKey(IniContent& content, std::string_view section, std::string_view key,
                     std::string_view value);

}  // namespace platform::ini
