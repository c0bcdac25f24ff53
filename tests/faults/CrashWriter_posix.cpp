/*
 * Spawns the writer with its standard output on a pipe, counts the bytes it sends as saves start,
 * sleeps the given delay and ends it with SIGKILL.
 */
#include "tests/faults/CrashWriter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace faults {

namespace {

struct Writer {
  pid_t pid = -1;
  int saves = -1;  // a byte arrives as each save starts
};

Writer StartWriter(std::string program, const std::string& file, std::string pieceSize) {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* argv[] = {program.data(), const_cast<char*>(file.c_str()), pieceSize.data(), nullptr};
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // Were this copy of the write end left open, the read in AwaitSave would block for good after
  // the writer died, instead of seeing end of file.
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

}  // namespace

void KillWriterDuringSave(const std::string& program, const std::string& file,
                          const std::string& pieceSize, int saves, int delayMicroseconds) {
  const Writer writer = StartWriter(program, file, pieceSize);
  ASSERT_GT(writer.pid, 0) << "the crash writer did not start";
  const bool started = AwaitSave(writer, saves);
  if (started) std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds));
  // Killing, closing and reaping come before the assertions, since a failing ASSERT returns at
  // once and would leave the process and the pipe behind.
  kill(writer.pid, SIGKILL);
  close(writer.saves);
  int status = 0;
  waitpid(writer.pid, &status, 0);
  ASSERT_TRUE(started) << "the crash writer stopped";
  // A writer that exited before the kill stays unreaped until waitpid, so its own exit shows here
  // rather than the signal.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";
}

}  // namespace faults
