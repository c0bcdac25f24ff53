// What a GoogleTest program printed, read back for the test kit's one line per
// program: how many tests passed, which failed, and which were skipped and why.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test_kit {

struct SkippedTest {
  std::string name;    // Suite.Test
  std::string reason;  // the text given to GTEST_SKIP(), on one line; empty when none
};

struct GtestReport {
  bool summarised = false;  // the program printed GoogleTest's closing summary
  int ran = 0;              // tests that ran, the skipped ones with them
  int passed = 0;
  std::vector<std::string> failed;
  std::vector<SkippedTest> skipped;
};

// The program's own summary is the last one in its output, with no test's line
// after it: the processes it starts of itself (a test run again as a child)
// print theirs before it ends.
GtestReport ReadGtestReport(std::string_view output);

}  // namespace test_kit
