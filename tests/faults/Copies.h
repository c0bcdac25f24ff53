// Several copies of a helper program run at once, each with its own
// arguments; what each printed on its standard output, once all have ended.
#pragma once

#include <string>
#include <vector>

namespace faults {

// program: the helper's file name, built beside the test program (natively
// its full path). A copy that could not be started prints nothing.
std::vector<std::string> RunCopiesAtOnce(const std::string& program,
                                         const std::vector<std::vector<std::string>>& arguments);

}  // namespace faults
