// Temporary files of ours beside a file, as a crash during a save leaves them.
#pragma once

#include <filesystem>
#include <vector>

namespace faults {

std::vector<std::filesystem::path> OurTemporaries(const std::filesystem::path& file);

}  // namespace faults
