// The crash test under Wine: the Windows build of the crash writer, ended with
// TerminateProcess at random moments during its saves, on each save path: a
// new file swapped in, and rewrites in place for a hard-linked file and for a
// file that this test holds open without delete sharing (the swap is refused
// for a second first). Each time the file must be exactly one of its two
// versions once the next start has read it, with no rollback copy left.
// ROZAZIDI_CRASH_ROUNDS sets the number of kills (default 20, 8 with a holder).
#include <gtest/gtest.h>
#include <windows.h>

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

bool StartWriter(const std::wstring& file, const wchar_t* pieceSize, Writer& writer) {
  return faults::StartBesideWithOutput(L"crash_writer.exe", L"\"" + file + L"\" " + pieceSize, 0,
                                       writer.process, writer.saves);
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

enum class Hold { None, HardLink, Holder };

TEST(CrashDuringSaveWin32, FileIsAlwaysOneWholeVersion) {
  const std::string a = faults::AlternatingContents(Side::A);
  const std::string b = faults::AlternatingContents(Side::B);
  struct Row {
    const char* name;
    Hold hold;
    faults::SavePath path;
    int rounds;
    int firstKillMicroseconds;  // the in-place write under a holder starts after a second of
                                // retries
    int delayScale;  // the random delay times this: a save under Wine takes about 10 ms (its
                     // turn, two looks at the file, two flushes), a write in place about
                     // 20 ms, its rollback copy made some 5 ms into it
  };
  const Row rows[] = {
      {"swap", Hold::None, faults::SavePath::Swap, faults::CrashRounds(20), 0, 2},
      {"hard link, in place", Hold::HardLink, faults::SavePath::InPlace, faults::CrashRounds(20),
       0, 10},
      {"holder sharing read and write, in place", Hold::Holder, faults::SavePath::InPlace,
       faults::CrashRounds(8), 1030000, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test_support::TempFolder folder;
    const auto file = folder / "vrelk.ini";
    test_support::PutFile(file, a);
    std::filesystem::path otherName;
    HANDLE holder = INVALID_HANDLE_VALUE;
    if (row.hold == Hold::HardLink) {
      otherName = folder / "second-name.ini";
      ASSERT_TRUE(CreateHardLinkW(otherName.c_str(), file.c_str(), nullptr));
    } else if (row.hold == Hold::Holder) {
      holder = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    }
    const wchar_t* pieces = row.path == faults::SavePath::InPlace ? L"512" : L"0";

    int cutShort = 0;
    const auto startAndKill = [&](int saves, int delay) {
      Writer writer;
      ASSERT_TRUE(StartWriter(file.wstring(), pieces, writer)) << "the crash writer did not start";
      ASSERT_TRUE(AwaitSave(writer, row.firstKillMicroseconds > 0 ? 1 : saves))
          << "the crash writer stopped";
      SpinMicroseconds(row.firstKillMicroseconds + delay * row.delayScale);
      TerminateProcess(writer.process.hProcess, 9);
      WaitForSingleObject(writer.process.hProcess, INFINITE);
      CloseHandle(writer.process.hThread);
      CloseHandle(writer.process.hProcess);
      CloseHandle(writer.saves);
    };
    ASSERT_NO_FATAL_FAILURE(faults::KillDuringSaves(file, a, b, row.rounds, row.path, startAndKill,
                                                    cutShort, otherName));
    std::printf("%s: %d kills, %d during a save\n", row.name, row.rounds, cutShort);

    ASSERT_TRUE(faults::FlipFile(file.string()));
    EXPECT_TRUE(faults::OurTemporaries(file).empty());
    if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
  }
}

}  // namespace
