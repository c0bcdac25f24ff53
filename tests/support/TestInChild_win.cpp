/*
 * Starts this executable again with a filter for one test and a marker word on its command line,
 * waits, and reports how the child ended. The extra variables are set in the parent's own
 * environment just around the start, since a child gets its copy of the environment when it is
 * created.
 */
#include "tests/support/TestInChild.h"

#include <windows.h>

#include <optional>

#include "platform/win/WideText.h"

namespace test_support {

namespace {

// Both the command line and the search in IsChild use this form; the leading space keeps the
// marker from matching in the middle of a longer word.
std::wstring MarkerWord(const wchar_t* marker) { return std::wstring(L" ") + marker; }

// The variables set for the child, and the parent's own put back afterwards.
class ChildEnvironment {
 public:
  explicit ChildEnvironment(const std::vector<std::pair<std::wstring, std::wstring>>& variables) {
    for (const auto& [name, value] : variables) {
      saved_.emplace_back(name, Get(name));
      SetEnvironmentVariableW(name.c_str(), value.c_str());
    }
  }
  ~ChildEnvironment() {
    for (const auto& [name, value] : saved_) {
      // A variable the parent did not have was saved as nullopt, and the null pointer removes it
      // again.
      SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
    }
  }
  ChildEnvironment(const ChildEnvironment&) = delete;
  ChildEnvironment& operator=(const ChildEnvironment&) = delete;

 private:
  static std::optional<std::wstring> Get(const std::wstring& name) {
    const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    // The first call counts the closing NUL and the second does not: for "abc" they give 4 and 3,
    // so this resize drops the NUL.
    value.resize(GetEnvironmentVariableW(name.c_str(), value.data(), size));
    return value;
  }

  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved_;
};

}  // namespace

bool IsChild(const wchar_t* marker) {
  return wcsstr(GetCommandLineW(), MarkerWord(marker).c_str()) != nullptr;
}

std::string ChildOutcome::Described() const {
  if (!started) return "the child did not start";
  if (!finished) return "the child did not finish in time";
  return "the child exited with " + std::to_string(exitCode);
}

ChildOutcome RunTestInChild(const ChildRun& run) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring commandLine = std::wstring(L"\"") + self + L"\" --gtest_filter=" +
                             platform::win::Widen(run.test) + MarkerWord(run.marker);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  ChildOutcome outcome;
  {
    const ChildEnvironment environment(run.environment);
    // Handles must be inheritable by the child (the TRUE here) for the standard handles in startup
    // to reach it.
    outcome.started = CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                     nullptr, &startup, &process) != FALSE;
  }
  if (!outcome.started) return outcome;
  outcome.finished = WaitForSingleObject(process.hProcess, run.deadlineMs) == WAIT_OBJECT_0;
  if (outcome.finished) {
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    outcome.exitCode = code;
  } else {
    TerminateProcess(process.hProcess, 1);
    // TerminateProcess returns before the process is gone, so its end is waited for too. exitCode
    // stays 0 on this path; finished being false is what makes Passed() fail.
    WaitForSingleObject(process.hProcess, run.deadlineMs);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return outcome;
}

}  // namespace test_support
