// How one edit changed a file: the bytes before and after, reduced to the part
// that differs. An edit of one key may replace the text of a single line (its
// line end included) and may add whole lines; it never touches a second line.
//
// The differential tests check the same property line by line
// (tests/support/UntouchedLines.h); this oracle stays apart from it. It looks
// at bytes only, with none of the engine's rules for lines, names and values,
// so that a fault in those rules cannot hide from it on the arbitrary bytes
// the fuzzer makes (lone CRs, NULs, stray brackets), and it holds each single
// write to one line where the line check allows any line naming a written key.
// It also builds where that check cannot: the fuzz build has neither
// GoogleTest nor the test support library.
#pragma once

#include <algorithm>
#include <string_view>

namespace fuzz {

struct Difference {
  std::string_view removed;  // from the old bytes
  std::string_view added;    // in its place in the new bytes
};

inline Difference Differ(std::string_view before, std::string_view after) {
  std::size_t prefix = 0;
  const std::size_t shorter = std::min(before.size(), after.size());
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  return {before.substr(prefix, before.size() - prefix - suffix),
          after.substr(prefix, after.size() - prefix - suffix)};
}

// True when the text holds no line end, or one line end that closes it.
inline bool WithinOneLine(std::string_view text) {
  const std::size_t brk = text.find_first_of("\r\n");
  if (brk == std::string_view::npos) return true;
  const std::string_view rest = text.substr(brk);
  return rest == "\r" || rest == "\n" || rest == "\r\n";
}

}  // namespace fuzz
