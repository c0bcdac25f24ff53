// The program's save as the benchmarks repeat it: the six reads and the writes
// of a full dial-up save on a loaded document, and the bytes one such save
// writes, for the floor to write the same.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bench/ClientFileSample.h"
#include "platform/ini/IniDocument.h"

namespace bench {

// The reads the program makes (their lengths and numbers summed, for the
// caller to keep, so that no read is optimised away), then the writes with the
// values of an odd or an even round.
std::size_t ReadAndEdit(platform::ini::IniDocument& document,
                        const std::vector<AlternatingWrite>& writes, bool odd);

// The file one save makes of `before`.
std::string WhatTheSaveWrites(const std::string& before,
                              const std::vector<AlternatingWrite>& writes, bool odd);

}  // namespace bench
