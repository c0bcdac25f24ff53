// The profile edge: one loaded copy of one INI file, with names and values in
// UTF-8. Text crosses to the file in the ANSI code page (AnsiCodePage.h); the file
// is read and edited by the INI engine (IniDocument.h) and replaced once, atomically,
// by Save (FileStore.h). Several writes followed by one Save store all of them or
// none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini/IniDocument.h"
#include "platform/status/Failure.h"

namespace platform {

// Whether a file in this encoding can hold this text exactly: one line, and
// every character in the ANSI code page for an ANSI file; any Unicode text for
// a UTF-8 or UTF-16 file.
bool CanHoldText(std::string_view text, ini::Encoding encoding);

class ProfileFile {
 public:
  // Loads the file, after undoing a save that a crash cut short
  // (RecoverInterruptedSave); a missing file loads as empty and is created by Save.
  static ProfileFile Load(const std::string& path);

  // Not ok when the file exists but could not be read, or a save cut short
  // could not be undone: nothing may then be written over it.
  const Status& loadStatus() const { return loadStatus_; }

  // Copies of the old file that a save cut short left and that recovery did
  // not put back because the file had changed since: kept under these paths,
  // for the user to be told of.
  const std::vector<std::string>& keptCopies() const { return keptCopies_; }

  // The file's encoding as loaded; ANSI for a file that does not exist yet,
  // which Save creates as ANSI.
  ini::Encoding encoding() const { return document_.encoding(); }

  // Names and values in UTF-8: through the ANSI code page for an ANSI file,
  // exactly as the file holds them for a UTF-8 or UTF-16 one. A value comes
  // back whole, however long.
  std::string ReadText(std::string_view section, std::string_view key,
                       std::string_view defaultValue) const;
  std::int32_t ReadInt(std::string_view section, std::string_view key,
                       std::int32_t defaultValue) const;

  // Changes the loaded copy only; a refused write changes nothing. Refused: a
  // CR, LF or NUL; text the file would not read back as written.
  Status Write(std::string_view section, std::string_view key,
                      std::string_view value);

  // Replaces the file with the loaded copy when a write changed it.
  Status Save();

 private:
  std::string path_;
  Status loadStatus_;
  std::vector<std::string> keptCopies_;
  ini::IniDocument document_;
  bool changed_ = false;
};

}  // namespace platform
