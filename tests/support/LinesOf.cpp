/*
 * Splits text in two ways: LinesOf leaves the line ends on, so its lines joined give the input
 * back, while LineTextsOf drops the separators.
 */
#include "tests/support/LinesOf.h"

namespace test_support {

std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", at);
    // In "a\r\nb" the end is found at 1 and the pair adds 2, so the next line starts at 3.
    end = end == std::string::npos ? bytes.size()
                                   : end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    lines.push_back(bytes.substr(at, end - at));
    at = end;
  }
  return lines;
}

std::vector<std::string> LineTextsOf(const std::string& text) {
  std::vector<std::string> texts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", start);
    texts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return texts;
    start = end + 2;
  }
}

}  // namespace test_support
