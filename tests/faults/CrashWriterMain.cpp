// Flips the client file between its two contents until it is killed:
//   crash_writer <path of vrelk.ini> [piece size]
// With a piece size, each save hands the file store pieces of that size.
// Writes one byte "s" to standard output as each save starts, so that the
// killer can aim at the saves rather than at the edits in memory.
#include <cstdio>
#include <cstdlib>

#include "tests/faults/AlternatingFile.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: crash_writer <file> [piece size]\n");
    return 2;
  }
  const std::size_t pieceSize = argc == 3 ? static_cast<std::size_t>(std::atoi(argv[2])) : 0;
  const auto saving = [] {
    if (std::fputc('s', stdout) == EOF || std::fflush(stdout) != 0) std::exit(3);
  };
  for (;;) {
    if (!faults::FlipFile(argv[1], saving, pieceSize)) {
      std::fprintf(stderr, "crash_writer: a save failed\n");
      return 1;
    }
  }
}
