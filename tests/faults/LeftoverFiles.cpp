/*
 * Lists the temporaries and backups in a file's folder by their names alone, and works out the
 * rollback copy's path without checking that it exists.
 */
#include "tests/faults/LeftoverFiles.h"

#include <string>

#include "platform/files/TempFileName.h"

namespace faults {

std::vector<std::filesystem::path> OurTemporaries(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> found;
  const std::string name = file.filename().string();
  // Throws when the folder cannot be opened, so file needs a parent path.
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    const std::string entryName = entry.path().filename().string();
    if (platform::temp_name::IsOurs(name, entryName) ||
        platform::temp_name::IsBackup(name, entryName)) {
      found.push_back(entry.path());
    }
  }
  return found;
}

std::filesystem::path RollbackCopy(const std::filesystem::path& file) {
  return file.parent_path() / platform::temp_name::Rollback(file.filename().string());
}

}  // namespace faults
