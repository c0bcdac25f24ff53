// The system's own private-profile functions on one file, for comparing the
// INI engine against them. Windows builds only (SystemProfile_win.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

class SystemProfile {
 public:
  explicit SystemProfile(std::string path) : path_(std::move(path)) {}
  ~SystemProfile() { Flush(); }
  SystemProfile(const SystemProfile&) = delete;
  SystemProfile& operator=(const SystemProfile&) = delete;

  // A null key reads the section's key names, each ended by a NUL.
  std::string Text(const std::string& section, const char* key, const char* fallback) const;
  std::int32_t Int(const std::string& section, const std::string& key, int fallback) const;
  void Write(const std::string& section, const std::string& key, const std::string& value) const;
  // The system keeps parsed files per process: it lets go here, before anyone
  // else touches the file.
  void Flush() const;

  // As the system lists them: in file order, repeats included.
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(const std::string& section) const;

 private:
  std::string path_;
};

// A path as the A functions take it: in the ANSI code page.
std::string AnsiPath(const std::filesystem::path& path);

}  // namespace test_support
