// Made-up contents of a client file for the save and recovery tests.
#pragma once

#include <cstddef>
#include <string>

namespace test_support {

// `length` bytes of CR LF lines `<tag><n>=value of <tag>`, numbered so that no
// two runs of bytes look alike (a byte put back in the wrong place shows); the
// last line is cut at `length`.
inline std::string NumberedLines(const std::string& tag, std::size_t length) {
  std::string text;
  for (int line = 0; text.size() < length; ++line)
    text += tag + std::to_string(line) + "=value of " + tag + "\r\n";
  text.resize(length);
  return text;
}

}  // namespace test_support
