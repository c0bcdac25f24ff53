/*
 * Turns backslash paths into slash paths and splits them at the last slash; the split looks for
 * "/" alone, so conversion has to come first.
 */
#include "platform/files/PosixPath.h"

#include "platform/text/Ascii.h"

namespace platform::posix_path {

std::string FromProgramPath(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/a" the cut below would give an empty string, not the root.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return ascii::EqualsIgnoringCase(a, b);
}

}  // namespace platform::posix_path
