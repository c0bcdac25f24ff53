// Paths outside Windows: the program names files as Windows does, with "\"
// separators and letter case ignored; these turn such names into POSIX ones.
#pragma once

#include <string>
#include <string_view>

namespace platform::posix_path {

// "\" taken as the separator it is on Windows.
std::string FromProgramPath(std::string path);

// The folder of a path ("." for a bare name, "/" for the root) and its last part.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// Equal but for ASCII letter case, as Windows compares file names.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace platform::posix_path
