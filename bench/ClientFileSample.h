// Client files for the benchmarks, of exactly the size named: a realistic
// one of 3 KB, and large ones made of many sections and keys with the
// client's sections spread through them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// The sizes every save benchmark runs at.
struct SampleSize {
  std::size_t bytes;
  const char* label;
};
constexpr SampleSize kSampleSizes[] = {
    {3 * 1024, "3 KB"}, {1024 * 1024, "1 MB"}, {10 * 1024 * 1024, "10 MB"}};

// A client file of exactly `bytes` bytes (at least 2 KiB). Up to 64 KiB a
// realistic one: the client's sections, then the logging, trigger and project
// sections a real file carries, as many as fit. Above, the client's sections
// at the start, the middle and the end of generated sections of 24 keys. A
// comment line at the end makes up the last bytes.
std::string ClientFileOfSize(std::size_t bytes);

// The keys of the program's full dial-up write (its key table), in its order,
// each with two values to take turns between rounds, so that every write
// changes its key.
struct AlternatingWrite {
  std::string section, key, odd, even;
};
std::vector<AlternatingWrite> FullDialUpWrites();

}  // namespace bench
