// A helper program built beside the running test (Windows builds only).
#pragma once

#include <string>

namespace faults {

std::wstring ProgramBeside(const wchar_t* name);

}  // namespace faults
