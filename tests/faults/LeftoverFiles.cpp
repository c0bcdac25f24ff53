#include "tests/faults/LeftoverFiles.h"

#include <string>

#include "platform/files/TempFileName.h"

namespace faults {

std::vector<std::filesystem::path> OurTemporaries(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> found;
  const std::string name = file.filename().string();
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    if (platform::temp_name::IsOurs(name, entry.path().filename().string())) {
      found.push_back(entry.path());
    }
  }
  return found;
}

}  // namespace faults
