// The lines of a text: a file's, or a message's.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// A file's lines as they stand, each with its own line end (CR LF, LF or a
// lone CR); the last one may have none.
std::vector<std::string> LinesOf(const std::string& bytes);

// A message's lines, split at each CR LF, which Windows' message texts end
// their lines with: a lone CR or LF stays in its line for the test to see; a
// text ending in CR LF ends with an empty line, and an empty text is one empty
// line.
std::vector<std::string> LineTextsOf(const std::string& text);

}  // namespace test_support
