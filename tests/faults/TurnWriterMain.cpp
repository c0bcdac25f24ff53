// One of several copies saving one file at once, each many times:
//   turn_writer <path of vrelk.ini> <own key> <saves>
// Each save writes the own key to the save's number through the program's
// whole save (ProfileFile::Update, as the configuration object saves); after
// each save that reports success the file is loaded again and must hold that
// number and every other key of the shared file. Prints one line for each
// failed or wrong save and, at the end:
//   done <saves that succeeded> <saves that failed> <wrong files> <last number saved>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/profile/ProfileFile.h"
#include "tests/faults/SharedFile.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: turn_writer <file> <key> <saves>\n");
    return 2;
  }
  const std::string path = argv[1];
  const std::string key = argv[2];
  const int saves = std::atoi(argv[3]);
  int succeeded = 0, failed = 0, wrong = 0, last = -1;
  for (int save = 0; save < saves; ++save) {
    const std::string number = std::to_string(save);
    std::vector<std::string> kept;  // what recovery keeps stays on disk, for the test to look at
    const platform::Status saved = platform::ProfileFile::Update(
        path, true,
        [&](platform::ProfileFile& file) { return file.Write(faults::kWritersSection, key, number); },
        kept);
    if (!saved.ok()) {
      ++failed;
      std::printf("failed %d: cause %d, %s\n", save, static_cast<int>(saved.cause),
                  saved.detail.c_str());
      continue;
    }
    ++succeeded;
    last = save;
    const platform::ProfileFile after = platform::ProfileFile::Load(path);
    const std::string lost = faults::FirstKeyNotIntact(after);
    const std::string own = after.ReadText(faults::kWritersSection, key, "(none)");
    if (!after.loadStatus().ok() || !lost.empty() || own != number) {
      ++wrong;
      std::printf("wrong after %d: load %s, own key %s, lost %s\n", save,
                  after.loadStatus().detail.c_str(), own.c_str(), lost.c_str());
    }
  }
  std::printf("done %d %d %d %d\n", succeeded, failed, wrong, last);
  return 0;
}
