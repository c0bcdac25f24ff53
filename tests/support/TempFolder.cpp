/*
 * Makes a randomly named folder under the system's temporary directory, removes it again in the
 * destructor, and moves whole files in and out as raw bytes. The constructor, PutFile and TestData
 * throw on failure, while the destructor ignores errors.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "tests/support/TestPaths.h"

namespace test_support {

TempFolder::TempFolder() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("rozazidi-test-" + std::to_string(random() % 1000000000));
    std::error_code error;
    // A name already taken gives false as well, so the loop draws another one; only a folder
    // created here is adopted, and later deleted.
    if (std::filesystem::create_directory(candidate, error)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code error;
  // A test may have taken rights away from the folder; without them remove_all could not empty it.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(path_, error);
}

std::string TempFolder::programPath() const { return ProgramPath(path_); }

std::string ProgramPath(const std::filesystem::path& path) {
  const auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

void PutFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string TakeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string TestData(const std::string& relativePath) {
  const std::filesystem::path path = TestDataFolder() / relativePath;
  // Checked first because TakeFile would give an empty string for a missing file.
  if (!std::filesystem::exists(path)) throw std::runtime_error("missing test data " + path.string());
  return TakeFile(path);
}

}  // namespace test_support
