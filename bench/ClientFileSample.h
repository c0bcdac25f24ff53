// Client files for the benchmark: a realistic one of about 3 KB, and large
// ones made of many sections and keys with the client's sections spread
// through them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

std::string TypicalClientFile();

// A file of about the given size: the typical file's sections among
// generated ones, the last of them near the end.
std::string LargeClientFile(std::size_t bytes);

// The keys of the program's full dial-up write (its key table), in its order,
// each with two values to take turns between rounds, so that every write
// changes its key.
struct AlternatingWrite {
  std::string section, key, odd, even;
};
std::vector<AlternatingWrite> FullDialUpWrites();

}  // namespace bench
