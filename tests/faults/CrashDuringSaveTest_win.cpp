// The crash test under Wine: the Windows build of the crash writer, ended with
// TerminateProcess at random moments during its saves. Each time the file must
// be exactly one of its two versions. ROZAZIDI_CRASH_ROUNDS sets the number of
// kills (default 20).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/faults/AlternatingFile.h"
#include "tests/faults/KillRounds.h"
#include "tests/faults/LeftoverFiles.h"
#include "tests/faults/ProgramBeside.h"
#include "tests/support/TempFolder.h"

namespace {

using faults::Side;

struct Writer {
  PROCESS_INFORMATION process{};
  HANDLE saves = nullptr;  // a byte arrives as each save starts
};

bool StartWriter(const std::wstring& file, Writer& writer) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&writer.saves, &writeEnd, &inherit, 0)) return false;
  SetHandleInformation(writer.saves, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  std::wstring command = L"\"" + faults::ProgramBeside(L"crash_writer.exe") + L"\" \"" + file + L"\"";
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &writer.process);
  CloseHandle(writeEnd);
  return started != 0;
}

bool AwaitSave(const Writer& writer, int count) {
  char byte = 0;
  DWORD got = 0;
  for (int i = 0; i < count; ++i) {
    if (!ReadFile(writer.saves, &byte, 1, &got, nullptr) || got != 1) return false;
  }
  return true;
}

void SpinMicroseconds(int microseconds) {
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  do {
    QueryPerformanceCounter(&now);
  } while ((now.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart < microseconds);
}

TEST(CrashDuringSaveWin32, FileIsAlwaysOneWholeVersion) {
  const std::string a = faults::AlternatingContents(Side::A);
  const std::string b = faults::AlternatingContents(Side::B);
  test_support::TempFolder folder;
  const auto file = folder / "vrelk.ini";
  test_support::PutFile(file, a);

  const int rounds = faults::CrashRounds(20);
  int cutShort = 0;
  const auto startAndKill = [&](int saves, int delay) {
    Writer writer;
    ASSERT_TRUE(StartWriter(file.wstring(), writer)) << "the crash writer did not start";
    ASSERT_TRUE(AwaitSave(writer, saves)) << "the crash writer stopped";
    SpinMicroseconds(delay);
    TerminateProcess(writer.process.hProcess, 9);
    WaitForSingleObject(writer.process.hProcess, INFINITE);
    CloseHandle(writer.process.hThread);
    CloseHandle(writer.process.hProcess);
    CloseHandle(writer.saves);
  };
  ASSERT_NO_FATAL_FAILURE(faults::KillDuringSaves(file, a, b, rounds, startAndKill, cutShort));
  std::printf("%d kills, %d during a save\n", rounds, cutShort);

  ASSERT_TRUE(faults::FlipFile(file.string()));
  EXPECT_TRUE(faults::OurTemporaries(file).empty());
}

}  // namespace
