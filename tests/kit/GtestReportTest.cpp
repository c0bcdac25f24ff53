// The kit's reading of GoogleTest's output: the program's own summary counts,
// not that of a child it started; failed and skipped tests come out by name,
// each skipped one with its reason.
#include <gtest/gtest.h>

#include <string>

#include "tests/kit/GtestReport.h"
#include "tests/support/TempFolder.h"

namespace {

using test_kit::ReadGtestReport;

// A program that runs one of its tests again as a child: the child's summary
// comes first, and the child's run of the test the parent skips passes.
TEST(GtestReport, TheProgramsOwnSummaryCountsNotItsChilds) {
  const auto report = ReadGtestReport(test_support::TestData("kit/self-restart.log"));
  EXPECT_TRUE(report.summarised);
  EXPECT_EQ(report.ran, 3);
  EXPECT_EQ(report.passed, 2);
  EXPECT_TRUE(report.failed.empty());
  ASSERT_EQ(report.skipped.size(), 1u);
  EXPECT_EQ(report.skipped[0].name, "Dpi.InTheChild");
  EXPECT_EQ(report.skipped[0].reason, "runs as a child of Dpi.TheSwitchHidesTheNewerFunctions");
}

TEST(GtestReport, FailedAndSkippedTestsByName) {
  // As GoogleTest prints it, with Windows' line ends.
  const std::string output =
      "[ RUN      ] A.Skips\r\n"
      "a.cpp:3: Skipped\r\n"
      "no right to make links\r\n"
      "[  SKIPPED ] A.Skips (0 ms)\r\n"
      "[ RUN      ] A.Quiet\r\n"
      "a.cpp:9: Skipped\r\n"
      "\r\n"
      "[  SKIPPED ] A.Quiet (0 ms)\r\n"
      "[ RUN      ] A.Fails\r\n"
      "a.cpp:4: Failure\r\n"
      "[  FAILED  ] A.Fails (0 ms)\r\n"
      "[==========] 6 tests from 2 test suites ran. (0 ms total)\r\n"
      "[  PASSED  ] 2 tests.\r\n"
      "[  SKIPPED ] 2 tests, listed below:\r\n"
      "[  SKIPPED ] A.Skips\r\n"
      "[  SKIPPED ] A.Quiet\r\n"
      "[  FAILED  ] 2 tests, listed below:\r\n"
      "[  FAILED  ] A.Fails\r\n"
      "[  FAILED  ] Rows/P.Case/1, where GetParam() = 4\r\n"
      "\r\n"
      " 2 FAILED TESTS\r\n";
  const auto report = ReadGtestReport(output);
  EXPECT_EQ(report.ran, 6);
  EXPECT_EQ(report.passed, 2);
  EXPECT_EQ(report.failed, (std::vector<std::string>{"A.Fails", "Rows/P.Case/1"}));
  ASSERT_EQ(report.skipped.size(), 2u);
  EXPECT_EQ(report.skipped[0].name, "A.Skips");
  EXPECT_EQ(report.skipped[0].reason, "no right to make links");
  EXPECT_EQ(report.skipped[1].name, "A.Quiet");
  EXPECT_EQ(report.skipped[1].reason, "");
}

// A program that crashed or was ended mid-way printed no summary of its own:
// a child's that came before does not stand in for it.
TEST(GtestReport, NoSummaryWhenTheProgramStoppedShort) {
  const std::string cases[] = {
      "",
      "[ RUN      ] A.B\n",
      "[==========] 1 test from 1 test suite ran. (15 ms total)\n"
      "[  PASSED  ] 1 test.\n"
      "[       OK ] Dpi.TheSwitchHidesTheNewerFunctions (120 ms)\n"
      "[ RUN      ] Dpi.ScaledLayout\n",
  };
  for (const std::string& output : cases) {
    SCOPED_TRACE(output);
    EXPECT_FALSE(ReadGtestReport(output).summarised);
  }
}

}  // namespace
