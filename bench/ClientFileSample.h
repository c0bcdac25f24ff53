// Client files for the benchmark: a realistic one of about 3 KB, and large
// ones made of many sections and keys with the client's sections spread
// through them.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

std::string TypicalClientFile();

// A file of about the given size: the typical file's sections among
// generated ones, the last of them near the end.
std::string LargeClientFile(std::size_t bytes);

}  // namespace bench
