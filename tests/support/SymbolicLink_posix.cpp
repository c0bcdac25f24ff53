/*
 * Makes the link through the standard library; any failure comes back as false, and notPermitted
 * is never filled in.
 */
#include "tests/support/SymbolicLink.h"

#include <system_error>

namespace test_support {

bool MakeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link,
                      std::string*) {
  std::error_code error;
  std::filesystem::create_symlink(target, link, error);
  return !error;
}

}  // namespace test_support
