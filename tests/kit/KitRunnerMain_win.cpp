// Runs one test program of the Windows test kit and prints its one line:
//   kit_runner <name> <seconds> <code page> <locale> [NAME=VALUE...] -- <program> [arguments...]
// The program runs from its own folder with the variables given, its output
// going to logs\<name>.log in the kit, and is ended (with every process it
// started) when it runs longer than the seconds given. Exit status: 0 passed,
// 1 failed, 2 skipped (none of its tests passed, every one skipped, or it needs
// what this system lacks).
//
// Every run needs an ANSI code page (the one its tests were written for). Windows
// has one for the whole system; where it is another, the run is skipped and the
// line says how to get it. Under Wine, which takes it from the host's locale,
// the run is started through the host in the locale given instead.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win/WideText.h"
#include "tests/kit/GtestReport.h"
#include "tests/support/HostCommand.h"
#include "tests/support/TestMain.h"

namespace {

using platform::win::Narrow;
using platform::win::Widen;
using test_support::HostPathOf;

constexpr int kPassed = 0, kFailed = 1, kSkipped = 2;

struct Run {
  std::wstring name;
  DWORD seconds = 1500;
  UINT codePage = 0;
  std::wstring locale;
  std::vector<std::pair<std::wstring, std::wstring>> environment;
  std::wstring program;  // a full path
  std::vector<std::wstring> arguments;
};

std::wstring FolderOf(const std::wstring& path) {
  return path.substr(0, path.find_last_of(L"\\/"));
}

std::wstring ThisProgram() {
  std::wstring self(32768, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  return self;
}

std::wstring FullPath(const std::wstring& path) {
  std::wstring full(32768, L'\0');
  full.resize(
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
  return full;
}

// One argument as the program's C runtime takes the command line apart again.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t ch : argument) {
    if (ch == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(ch == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += ch;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

void Print(const std::wstring& name, const char* verdict, const std::string& detail) {
  std::string line = std::string(verdict) + "  " + Narrow(name);
  if (line.size() < 34) line.resize(34, ' ');
  std::printf("%s %s\n", line.c_str(), detail.c_str());
  std::fflush(stdout);
}

std::string ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

// Runs the program here, with its output in the log; its exit code, or nothing
// when it could not start or ran out of time (what happened goes to problem).
bool RunHere(const Run& run, const std::wstring& log, DWORD& exitCode, std::string& problem) {
  for (const auto& [name, value] : run.environment)
    SetEnvironmentVariableW(name.c_str(), value.c_str());
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE output = CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
  if (output == INVALID_HANDLE_VALUE) {
    problem = "cannot write its log " + Narrow(log);
    return false;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = output;
  std::wstring command = Quoted(run.program);
  for (const std::wstring& argument : run.arguments) command += L" " + Quoted(argument);
  // Every process the test starts goes with it when it is ended.
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job != nullptr)
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(run.program.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                     nullptr, FolderOf(run.program).c_str(), &startup, &process);
  CloseHandle(output);
  if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
  if (!started) {
    problem =
        "cannot start " + Narrow(run.program) + " (error " + std::to_string(GetLastError()) + ")";
    if (job != nullptr) CloseHandle(job);
    return false;
  }
  if (job != nullptr)
    AssignProcessToJobObject(job, process.hProcess);  // a job of its own may refuse
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  const bool ended = WaitForSingleObject(process.hProcess, run.seconds * 1000) == WAIT_OBJECT_0;
  if (!ended) {
    TerminateProcess(process.hProcess, 1);
    problem = "still running after " + std::to_string(run.seconds) + " s: ended";
  }
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hProcess);
  if (job != nullptr) CloseHandle(job);  // ends what it left running
  return ended;
}

// Under Wine, in another locale: a new Wine process from the host, which takes
// its code page from the locale. Wine cannot wait for a host process, so the
// script leaves its exit code in a file, which is waited for.
bool RunThroughHost(const Run& run, const std::wstring& log, DWORD& exitCode,
                    std::string& problem) {
  const std::wstring status = log + L".status";
  const std::wstring script = log + L".sh";
  DeleteFileW(status.c_str());
  const std::wstring started = log + L".started";
  DeleteFileW(started.c_str());
  std::string text = ": >" + ShellQuoted(HostPathOf(started)) + "\n";
  text += "cd " + ShellQuoted(HostPathOf(FolderOf(run.program))) + " || exit\n";
  text += "export LANG=" + ShellQuoted(Narrow(run.locale)) +
          " LC_ALL=" + ShellQuoted(Narrow(run.locale));
  for (const auto& [name, value] : run.environment)
    text += " " + Narrow(name) + "=" + ShellQuoted(Narrow(value));
  text += "\ntimeout -k 10 " + std::to_string(run.seconds) + " wine " +
          ShellQuoted(HostPathOf(run.program));
  for (const std::wstring& argument : run.arguments) text += " " + ShellQuoted(Narrow(argument));
  text += " >" + ShellQuoted(HostPathOf(log)) + " 2>&1 </dev/null\n";
  text += "echo $? >" + ShellQuoted(HostPathOf(status) + ".part") + " && mv " +
          ShellQuoted(HostPathOf(status) + ".part") + " " + ShellQuoted(HostPathOf(status)) + "\n";
  {
    std::ofstream out(script.c_str(), std::ios::binary | std::ios::trunc);
    out << text;
  }
  // Wine takes a host program's command line apart as Windows does.
  std::wstring command = L"sh " + Quoted(Widen(HostPathOf(script)));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(L"Z:\\bin\\sh", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    problem = "cannot start the host's sh";
    return false;
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  const ULONGLONG start = GetTickCount64();
  const ULONGLONG deadline = start + (run.seconds + 60) * 1000ULL;
  while (GetFileAttributesW(status.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (GetTickCount64() > start + 30000 &&
        GetFileAttributesW(started.c_str()) == INVALID_FILE_ATTRIBUTES) {
      problem = "the host's sh did not start the run";
      return false;
    }
    if (GetTickCount64() > deadline) {
      problem = "no end seen after " + std::to_string(run.seconds) + " s";
      return false;
    }
    Sleep(50);
  }
  exitCode = static_cast<DWORD>(std::strtoul(ReadAll(status).c_str(), nullptr, 10));
  for (const std::wstring& done : {script, started, status}) DeleteFileW(done.c_str());
  if (exitCode == 124 || exitCode == 137) {
    problem = "still running after " + std::to_string(run.seconds) + " s: ended";
    return false;
  }
  return true;
}

std::string Plural(int count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

int Report(const Run& run, const std::wstring& log, bool ended, DWORD exitCode,
           const std::string& problem, const std::wstring& shownLog) {
  const test_kit::GtestReport report = test_kit::ReadGtestReport(ReadAll(log));
  const std::string counts = report.summarised ? Plural(report.ran, "test") : "";
  const auto listSkipped = [&] {
    for (const auto& skipped : report.skipped) {
      std::printf("        skipped %s: %s\n", skipped.name.c_str(),
                  skipped.reason.empty() ? "(no reason given)" : skipped.reason.c_str());
    }
    std::fflush(stdout);
  };
  // None passed, every one skipped: what they need is missing here (as ctest
  // has it, cmake/ProjectTesting.cmake).
  if (ended && (exitCode == 0 || exitCode == test_support::kAllSkippedExitCode) && report.summarised &&
      report.failed.empty() && report.passed == 0) {
    Print(run.name, "SKIP",
          report.ran == 0 ? "no test ran"
                          : std::to_string(report.ran) + " of " + counts + " skipped");
    listSkipped();
    return kSkipped;
  }
  if (ended && exitCode == 0 && report.summarised && report.failed.empty()) {
    // A skipped test is not counted as passed: the line says how many were.
    Print(run.name, "PASS",
          report.skipped.empty() ? counts + " passed"
                                 : counts + ": " + std::to_string(report.passed) + " passed, " +
                                       std::to_string(report.skipped.size()) + " skipped");
    listSkipped();
    return kPassed;
  }
  std::string detail = problem;
  if (detail.empty()) detail = "exit code " + std::to_string(exitCode);
  if (!report.summarised) {
    detail += ", no test summary";
  } else if (!report.failed.empty()) {
    detail += ", " + std::to_string(report.failed.size()) + " of " + counts + " failed:";
    for (const std::string& name : report.failed) detail += " " + name;
  }
  Print(run.name, "FAIL", detail + " (" + Narrow(shownLog) + ")");
  return kFailed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Run run;
  int at = 1;
  if (argc < 7) {
    std::fprintf(stderr,
                 "usage: kit_runner <name> <seconds> <code page> <locale> [NAME=VALUE...] -- "
                 "<program> [arguments...]\n");
    return kFailed;
  }
  run.name = argv[at++];
  run.seconds = static_cast<DWORD>(std::wcstoul(argv[at++], nullptr, 10));
  run.codePage = static_cast<UINT>(std::wcstoul(argv[at++], nullptr, 10));
  run.locale = argv[at++];
  for (; at < argc && std::wstring(argv[at]) != L"--"; ++at) {
    const std::wstring pair = argv[at];
    const std::size_t equals = pair.find(L'=');
    run.environment.emplace_back(pair.substr(0, equals),
                                 equals == std::wstring::npos ? L"" : pair.substr(equals + 1));
  }
  if (++at >= argc) return kFailed;
  run.program = FullPath(argv[at++]);
  for (; at < argc; ++at) run.arguments.push_back(argv[at]);

  const std::wstring kit = FolderOf(FolderOf(ThisProgram()));
  const std::wstring logs = kit + L"\\logs";
  CreateDirectoryW(logs.c_str(), nullptr);
  const std::wstring log = logs + L"\\" + run.name + L".log";
  const std::wstring shownLog = L"logs\\" + run.name + L".log";

  const bool underWine = !HostPathOf(kit).empty();
  DWORD exitCode = 1;
  std::string problem;
  bool ended = false;
  if (GetACP() == run.codePage) {
    ended = RunHere(run, log, exitCode, problem);
  } else if (underWine && !run.locale.empty()) {
    ended = RunThroughHost(run, log, exitCode, problem);
  } else {
    Print(run.name, "SKIP",
          "needs the ANSI code page " + std::to_string(run.codePage) + ", this system has " +
              std::to_string(GetACP()) +
              " (Control Panel, Region, Administrative: language for non-Unicode programs)");
    return kSkipped;
  }
  return Report(run, log, ended, exitCode, problem, shownLog);
}
