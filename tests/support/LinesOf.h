// A file's lines as they stand, each with its own line end (CR LF, LF or a
// lone CR); the last one may have none.
#pragma once

#include <string>
#include <vector>

namespace test_support {

std::vector<std::string> LinesOf(const std::string& bytes);

}  // namespace test_support
