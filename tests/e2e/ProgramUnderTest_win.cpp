// The program this test executable starts: the one ctest names in
// ROZAZIDI_E2E_PROGRAM (the build's, or the download's as unpacked), or else
// rozaZIDI.exe beside the test, where the Windows test kit puts it.
#include "tests/e2e/ClientFolder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPaths.h"

namespace e2e {

namespace {
const std::string kPath = test_support::ProgramPath(
    test_support::PathFromEnvironment("ROZAZIDI_E2E_PROGRAM", "rozaZIDI.exe"));
}  // namespace

const char* const kProgramUnderTest = kPath.c_str();

}  // namespace e2e
