// A fresh folder for one test, removed with everything in it afterwards, and
// small helpers to put and take whole files.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // The folder as the program names folders: UTF-8, without a trailing separator.
  std::string programPath() const;

 private:
  std::filesystem::path path_;
};

// A path as the program names files: UTF-8.
std::string ProgramPath(const std::filesystem::path& path);

void PutFile(const std::filesystem::path& path, const std::string& bytes);
std::string TakeFile(const std::filesystem::path& path);  // empty when missing
// A file of the test data folder (tests/data: TestDataFolder()).
std::string TestData(const std::string& relativePath);

}  // namespace test_support
