// A helper program built beside the running test (Windows builds only).
#pragma once

#include <windows.h>

#include <string>

namespace faults {

std::wstring ProgramBeside(const wchar_t* name);

// Starts the program beside the test with the command line's arguments (each
// already quoted as it needs), what it prints going to a pipe whose reading
// end comes back in output; false when it could not be started. pipeRoom: the
// bytes the pipe holds before the program waits for a reader (0: the system's
// choice).
bool StartBesideWithOutput(const wchar_t* name, const std::wstring& arguments,
                           DWORD pipeRoom, PROCESS_INFORMATION& process, HANDLE& output);

}  // namespace faults
