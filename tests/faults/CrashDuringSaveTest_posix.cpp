// The crash writer flips a 50 KB client file between two known contents; it is
// killed with SIGKILL at random moments. Each time the file must be exactly one
// of the two, and a later save must clear what the crashes left behind.
// ROZAZIDI_CRASH_ROUNDS sets the number of kills (default 40).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/faults/AlternatingFile.h"
#include "tests/faults/KillRounds.h"
#include "tests/faults/LeftoverFiles.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

using faults::Side;

struct Writer {
  pid_t pid = -1;
  int saves = -1;  // a byte arrives as each save starts
};

// pieceSize: "0" for the program's own save, else the size of the pieces
// each save hands the file store.
Writer StartWriter(const std::string& file, std::string pieceSize) {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string program = CRASH_WRITER_PATH;
  char* argv[] = {program.data(), const_cast<char*>(file.c_str()), pieceSize.data(), nullptr};
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (failed != 0) {
    close(out[0]);
    return {};
  }
  return {pid, out[0]};
}

// Waits for the start of the count-th save from now.
bool AwaitSave(const Writer& writer, int count) {
  char byte = 0;
  for (int i = 0; i < count; ++i) {
    if (read(writer.saves, &byte, 1) != 1) return false;
  }
  return true;
}

// Both ways a save goes: a new file swapped in, and (for a hard-linked file,
// whose other name must see the new contents too) a rewrite in place.
TEST(CrashDuringSave, FileIsAlwaysOneWholeVersion) {
  const std::string a = faults::AlternatingContents(Side::A);
  const std::string b = faults::AlternatingContents(Side::B);
  ASSERT_GT(a.size(), 40000u);
  struct Row {
    const char* name;
    faults::SavePath path;
  };
  for (const Row& row : {Row{"swap", faults::SavePath::Swap},
                         Row{"hard link, in place", faults::SavePath::InPlace}}) {
    SCOPED_TRACE(row.name);
    test_support::TempFolder folder;
    const auto file = folder / "vrelk.ini";
    test_support::PutFile(file, a);
    std::filesystem::path otherName;
    if (row.path == faults::SavePath::InPlace) {
      otherName = folder / "second-name.ini";
      std::filesystem::create_hard_link(file, otherName);
    }

    const int rounds = faults::CrashRounds(40);
    int cutShort = 0;
    const auto startAndKill = [&](int saves, int delay) {
      const Writer writer =
          StartWriter(file.string(), row.path == faults::SavePath::InPlace ? "512" : "0");
      ASSERT_GT(writer.pid, 0) << "the crash writer did not start";
      ASSERT_TRUE(AwaitSave(writer, saves)) << "the crash writer stopped";
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      kill(writer.pid, SIGKILL);
      close(writer.saves);
      int status = 0;
      waitpid(writer.pid, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";
    };
    ASSERT_NO_FATAL_FAILURE(
        faults::KillDuringSaves(file, a, b, rounds, row.path, startAndKill, cutShort, otherName));
    std::printf("%s: %d kills, %d during a save\n", row.name, rounds, cutShort);
    EXPECT_GT(cutShort, 0) << "no kill landed during a save: the test proves nothing";

    // What the crashes left is removed by the next save.
    ASSERT_TRUE(faults::FlipFile(file.string()));
    EXPECT_TRUE(faults::OurTemporaries(file).empty());
    const std::string last = test_support::TakeFile(file);
    EXPECT_TRUE(last == a || last == b);
  }
}

}  // namespace
