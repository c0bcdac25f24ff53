// How a test program tells that none of its tests passed, every one skipped
// (TestMain.cpp; cmake/ProjectTesting.cmake gives ctest the same number).
#pragma once

namespace test_support {

inline constexpr int kAllSkippedExitCode = 77;

}  // namespace test_support
