// One writer of the multi-writer stress, for a given time:
//   stress_writer ours <path of vrelk.ini> <own key> <milliseconds> <seed>
//     saves its own key to 0, 1, 2... through the program's whole save
//     (ProfileFile::Update), as the configuration object saves; prints
//       kept <path>   for each copy kept beside that a save told of
//       done <saves that succeeded> <saves that failed>
//       succeeded <numbers of the saves that succeeded>
//   stress_writer foreign <path of vrelk.ini> <milliseconds> <seed>
//     another program, not bound by the turn: at random moments it rewrites the
//     file in place, renames a new file over it, deletes and re-creates it, or
//     appends to it, each write adding one line "foreign-<n>=1" to what it read;
//     prints
//       foreign <writes done>
//     (a write the system refused for the moment is tried again, and counts
//     once it is done).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include <system_error>
#include <thread>

#include "platform/profile/ProfileFile.h"
#include "tests/faults/SharedFile.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdio>
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int Ours(const std::string& path, const std::string& key, int milliseconds) {
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  int succeeded = 0, failed = 0;
  std::string numbers;
  for (int save = 0; Clock::now() < end; ++save) {
    const std::string number = std::to_string(save);
    std::vector<std::string> kept;
    const platform::Status saved = platform::ProfileFile::Update(
        path, true,
        [&](platform::ProfileFile& file) { return file.Write(faults::kWritersSection, key, number); },
        kept);
    for (const std::string& copy : kept) std::printf("kept %s\n", copy.c_str());
    if (saved.ok()) {
      ++succeeded;
      numbers += " " + number;
    } else {
      ++failed;
      std::printf("failed %d: cause %d, %s\n", save, static_cast<int>(saved.cause),
                  saved.detail.c_str());
    }
  }
  std::printf("done %d %d\nsucceeded%s\n", succeeded, failed, numbers.c_str());
  return 0;
}

bool Read(const fs::path& file, std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The whole bytes in one write, so that a reader sees the file empty or whole.
bool Write(const fs::path& file, const std::string& bytes, std::ios::openmode mode) {
  std::ofstream out(file, std::ios::binary | mode);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  return static_cast<bool>(out);
}

// A rename over the file, as an editor or a sync tool saves: the system's own
// call (the standard library's may copy where the rename is refused).
bool RenameFileOver(const fs::path& from, const fs::path& to) {
#ifdef _WIN32
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

enum Kind { InPlace, RenameOver, DeleteAndCreate, Append, kKinds };

// One write of a line; false when the system refused it (nothing changed, or,
// for a delete and create, the file is missing until `pending` is written).
bool WriteOnce(const fs::path& file, int kind, const std::string& line, std::string& pending) {
  std::error_code error;
  if (!pending.empty()) {
    // The create of a delete and create, refused last time: the file is missing.
    if (!Write(file, pending + line, std::ios::out)) return false;
    pending.clear();
    return true;
  }
  std::string bytes;
  if (kind != Append && !Read(file, bytes)) return false;
  switch (kind) {
    case InPlace:
      return Write(file, bytes + line, std::ios::out | std::ios::trunc);
    case RenameOver: {
      const fs::path temp = file.string() + ".other-program.tmp";
      if (!Write(temp, bytes + line, std::ios::out | std::ios::trunc)) return false;
      if (RenameFileOver(temp, file)) return true;
      fs::remove(temp, error);
      return false;
    }
    case DeleteAndCreate:
      if (!fs::remove(file, error) || error) return false;
      if (Write(file, bytes + line, std::ios::out | std::ios::trunc)) return true;
      pending = bytes;
      return false;
    default:
      return Write(file, line, std::ios::out | std::ios::app);
  }
}

int Foreign(const std::string& path, int milliseconds, unsigned seed) {
  const fs::path file = fs::u8path(path);
  std::mt19937 random(seed);
  // ROZAZIDI_STRESS_KINDS: the kinds of write, one bit each (1 in place, 2
  // rename over, 4 delete and create, 8 append); all by default.
  const char* only = std::getenv("ROZAZIDI_STRESS_KINDS");
  const int kinds = only != nullptr && std::atoi(only) > 0 ? std::atoi(only) % 16 : 15;
  // ROZAZIDI_STRESS_PAUSE: the longest pause between two writes, in
  // microseconds (3000 by default): longer pauses let more saves of ours through.
  const char* pause = std::getenv("ROZAZIDI_STRESS_PAUSE");
  const unsigned longestPause =
      pause != nullptr && std::atoi(pause) > 0 ? static_cast<unsigned>(std::atoi(pause)) : 3000;
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  int done = 0;
  int refusals = 0;
  std::string pending;  // what a refused create of a delete and create still owes
  while (Clock::now() < end || !pending.empty()) {
    std::this_thread::sleep_for(std::chrono::microseconds(random() % longestPause));
    int kind = static_cast<int>(random() % kKinds);
    while ((kinds & (1 << kind)) == 0) kind = static_cast<int>(random() % kKinds);
    const std::string line = "foreign-" + std::to_string(done) + "=1\r\n";
    // Refused for the moment (a save of ours holding the file, under Windows):
    // tried again, then counted once done.
    if (WriteOnce(file, kind, line, pending)) {
      ++done;
    } else {
      ++refusals;
    }
  }
  std::printf("foreign %d\nrefused %d\n", done, refusals);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "ours" && argc == 6)
    return Ours(argv[2], argv[3], std::atoi(argv[4]));
  if (mode == "foreign" && argc == 5)
    return Foreign(argv[2], std::atoi(argv[3]), static_cast<unsigned>(std::atoi(argv[4])));
  std::fprintf(stderr,
               "usage: stress_writer ours <file> <key> <ms> <seed> | foreign <file> <ms> <seed>\n");
  return 2;
}
