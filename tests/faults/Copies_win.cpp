/*
 * Starts one copy of a program per argument list, then reads their output and waits for them in
 * separate passes, so that the copies overlap and the result follows the order of the lists.
 */
#include <windows.h>

#include "tests/faults/Copies.h"
#include "tests/faults/ProgramBeside.h"

namespace faults {

namespace {

std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());  // the tests' paths and words are ASCII
}

}  // namespace

std::vector<std::string> RunCopiesAtOnce(const std::string& program,
                                         const std::vector<std::vector<std::string>>& arguments) {
  std::vector<PROCESS_INFORMATION> processes;
  std::vector<HANDLE> outputs;
  for (const auto& args : arguments) {
    std::wstring command;
    for (const std::string& arg : args) command += L" \"" + Wide(arg) + L"\"";
    PROCESS_INFORMATION process{};
    HANDLE readEnd = nullptr;
    // Room for all a copy prints, so that none waits while another is read.
    if (!StartBesideWithOutput(Wide(program).c_str(), command, 1 << 20, process, readEnd) &&
        readEnd == nullptr) {
      // Without a pipe there is no entry: the result is then shorter than `arguments`, though
      // copies already started are still read and waited for.
      break;
    }
    processes.push_back(process);
    outputs.push_back(readEnd);
  }
  std::vector<std::string> printed(outputs.size());
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(outputs[i], buffer, sizeof buffer, &got, nullptr) && got > 0)
      printed[i].append(buffer, got);
    CloseHandle(outputs[i]);
  }
  for (PROCESS_INFORMATION& process : processes) {
    // A start that failed but left a pipe keeps its place in the result; it has no process to wait
    // for.
    if (process.hProcess == nullptr) continue;
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  return printed;
}

}  // namespace faults
