// A symbolic link made as the file system's own: natively by symlink(); on
// Windows by CreateSymbolicLinkW, which an ordinary user may call only with
// developer mode on; under Wine, whose CreateSymbolicLinkW makes none, by the
// host's ln on the paths Wine maps the folders to, as a link another program
// there would leave.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// False when the link could not be made. Where the system lets this user make
// no link at all (Windows without developer mode or administrator rights),
// notPermitted, when given, says so: a test skips that case instead of failing.
bool MakeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link,
                      std::string* notPermitted = nullptr);

}  // namespace test_support
