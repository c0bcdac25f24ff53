// The main of every test program: GoogleTest's, but a program none of whose
// tests passed, every one skipped (what they need is missing here), ends with
// kAllSkippedExitCode, which ctest reports as skipped (SKIP_RETURN_CODE) and the
// Windows test kit's runner too. A program with a failed test still fails.
#include <gtest/gtest.h>

#include "tests/support/TestMain.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  if (result == 0 && run.failed_test_count() == 0 && run.successful_test_count() == 0 &&
      run.skipped_test_count() > 0) {
    return test_support::kAllSkippedExitCode;
  }
  return result;
}
