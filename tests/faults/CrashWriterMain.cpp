// Flips the client file between its two contents until it is killed:
//   crash_writer <path of vrelk.ini>
// Writes one byte "s" to standard output as each save starts, so that the
// killer can aim at the saves rather than at the edits in memory.
#include <cstdio>
#include <cstdlib>

#include "tests/faults/AlternatingFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: crash_writer <file>\n");
    return 2;
  }
  const auto saving = [] {
    if (std::fputc('s', stdout) == EOF || std::fflush(stdout) != 0) std::exit(3);
  };
  for (;;) {
    if (!faults::FlipFile(argv[1], saving)) {
      std::fprintf(stderr, "crash_writer: a save failed\n");
      return 1;
    }
  }
}
