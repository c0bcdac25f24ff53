// The floor no save can beat: a file read and replaced safely with given
// bytes by the system's calls alone, with nothing of the program's file store
// (no turn, no recovery, no folder scans, no properties copied): a temporary
// file beside it, written and flushed to disk, put in the file's place (rename;
// ReplaceFileW on Windows) and, natively, the folder flushed so that the new
// name lasts.
#pragma once

#include <string>
#include <string_view>

namespace bench {

// The file's bytes; empty when it cannot be read.
std::string BareRead(const std::string& path);

// False when a step fails (the temporary file is then removed).
bool BareReplace(const std::string& path, std::string_view bytes);

}  // namespace bench
