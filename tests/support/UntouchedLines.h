// Whether the engine's writes left every other line of a file as it was. The
// result must be the original, line by line and in order, where a line naming
// a written key may be replaced in place (the same key, keeping its own line
// end) and lines the writes made may be added: "name=value" of a written key
// with a value written to it, without blanks around "=", or the header of a
// written section. Names and values count as given or as the system's round
// trip through UTF-16 leaves them, and in UTF-8 in a file with the UTF-8
// byte-order mark; names compare without ASCII case, as the engine compares
// them. Which line end an added line has is the write tests' to pin.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test_support {

struct WrittenKey {
  std::string section;
  std::string key;
  std::string value;
};

// The first line that breaks the rule, described; nothing when every line holds.
std::optional<std::string> FirstLineNotKept(const std::string& original, const std::string& result,
                                            const std::vector<WrittenKey>& writes);

inline void ExpectUntouchedLinesKept(const std::string& original, const std::string& result,
                                     const std::vector<WrittenKey>& writes) {
  if (const std::optional<std::string> fault = FirstLineNotKept(original, result, writes)) {
    ADD_FAILURE() << *fault;
  }
}

}  // namespace test_support
