// One test of this test executable run again in a child process, for what a
// process reads only when it starts (the DPI, a switch in its environment).
// The child knows itself by a marker word on its command line. Windows builds
// only (TestInChild_win.cpp).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace test_support {

// Whether this process is a child that RunTestInChild started with the marker.
bool IsChild(const wchar_t* marker);

struct ChildRun {
  std::string test;        // "Suite.Name": the child's --gtest_filter
  const wchar_t* marker;   // a word of its own, as IsChild looks for it
  std::vector<std::pair<std::wstring, std::wstring>> environment;  // set for the child only
  unsigned long deadlineMs;
};

struct ChildOutcome {
  bool started = false;
  bool finished = false;  // before the deadline; a child still running then is ended
  unsigned long exitCode = 0;

  bool Passed() const { return started && finished && exitCode == 0; }
  std::string Described() const;
};

// Runs the child, with this process's standard handles (its test output comes
// out with the parent's), and waits for it until the deadline.
ChildOutcome RunTestInChild(const ChildRun& run);

}  // namespace test_support
