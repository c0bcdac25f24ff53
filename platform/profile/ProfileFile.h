// The profile edge: one loaded copy of one INI file, with names and values in
// UTF-8. Text crosses to the file in the ANSI code page (AnsiCodePage.h); the file
// is read and edited by the INI engine (IniDocument.h) and replaced once, atomically,
// by Save (FileStore.h). Several writes followed by one Save store all of them or
// none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ini/IniDocument.h"

namespace platform {

enum class ProfileError {
  None,
  ReadFailed,        // the file exists but could not be read: nothing may be written over it
  NotRepresentable,  // a text the ANSI code page cannot represent
  LineBreakInText,   // a CR, LF or NUL in a name or value
  ReplaceFailed,     // the system refused to write the file
};

struct ProfileResult {
  ProfileError error = ProfileError::None;
  std::string detail;  // the system's reason, when there is one
  bool ok() const { return error == ProfileError::None; }
};

class ProfileFile {
 public:
  // Loads the file; a missing file loads as empty and is created by Save.
  static ProfileFile Load(const std::string& path);

  const std::string& path() const { return path_; }
  const ProfileResult& loadResult() const { return loadResult_; }

  std::string ReadText(std::string_view section, std::string_view key,
                       std::string_view defaultValue) const;
  std::int32_t ReadInt(std::string_view section, std::string_view key,
                       std::int32_t defaultValue) const;

  // Changes the loaded copy only; a refused write changes nothing.
  ProfileResult Write(std::string_view section, std::string_view key,
                      std::string_view value);

  // Replaces the file with the loaded copy when a write changed it.
  ProfileResult Save();

 private:
  std::string path_;
  ProfileResult loadResult_;
  ini::IniDocument document_;
  bool changed_ = false;
  bool existed_ = false;
};

}  // namespace platform
