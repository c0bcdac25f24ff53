// Files of ours beside a file, as a crash during a save leaves them.
#pragma once

#include <filesystem>
#include <vector>

namespace faults {

// Temporary files (and Windows backups) of ours.
std::vector<std::filesystem::path> OurTemporaries(const std::filesystem::path& file);

// Where the rollback copy of a save in place lies.
std::filesystem::path RollbackCopy(const std::filesystem::path& file);

}  // namespace faults
