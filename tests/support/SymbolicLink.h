// A symbolic link made as the file system's own: natively by symlink(); under
// Wine, whose CreateSymbolicLinkW makes none, by the host's ln on the paths
// Wine maps the folders to, as a link another program there would leave.
#pragma once

#include <filesystem>

namespace test_support {

// False when the link could not be made.
bool MakeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link);

}  // namespace test_support
