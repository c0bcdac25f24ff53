// The program this test executable starts, named by its build (ROZAZIDI_E2E_PROGRAM).
#include "tests/e2e/ClientFolder.h"

namespace e2e {

const char* const kProgramUnderTest = ROZAZIDI_E2E_PROGRAM;

}  // namespace e2e
