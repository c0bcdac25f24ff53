/*
 * Starts the copies one after another, each with its standard output on a pipe of its own, then
 * gathers the output of all through one poll loop and reaps them at the end. pids and outputs grow
 * together, so results keep the order of the arguments.
 */
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/faults/Copies.h"

extern char** environ;

namespace faults {

std::vector<std::string> RunCopiesAtOnce(const std::string& program,
                                         const std::vector<std::vector<std::string>>& arguments) {
  std::vector<pid_t> pids;
  std::vector<pollfd> outputs;
  for (const auto& args : arguments) {
    int out[2];
    if (pipe(out) != 0) break;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    // argv points into the strings of words, which must not change until the spawn has returned.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, the pipe would never report its end. After a failed
    // spawn, closing it makes the first read return 0, leaving an empty result.
    close(out[1]);
    pids.push_back(failed == 0 ? pid : -1);
    outputs.push_back({out[0], POLLIN, 0});
  }
  // Read from all at once, so that none waits on a full pipe.
  std::vector<std::string> printed(outputs.size());
  std::size_t open = outputs.size();
  while (open > 0 && poll(outputs.data(), outputs.size(), -1) > 0) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      // A hang-up also sets revents, though only POLLIN was asked for, so the end of output
      // reaches the read below.
      if (outputs[i].fd < 0 || outputs[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(outputs[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        printed[i].append(buffer, static_cast<std::size_t>(got));
      } else {
        close(outputs[i].fd);
        outputs[i].fd = -1;  // poll skips it from now on
        --open;
      }
    }
  }
  for (pid_t pid : pids) {
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
  }
  return printed;
}

}  // namespace faults
