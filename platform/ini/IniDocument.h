// The INI engine: one loaded copy of an INI file, read and edited as the Win32
// private-profile functions read and write it, except that every byte it does not
// write stays exactly as it was (blank lines, spacing, comments, line ends, bytes
// that are not valid text).
//
// Names and values cross this interface as ANSI bytes, like the "A" profile
// functions; a file that starts with a UTF-8 or UTF-16 byte-order mark keeps its
// encoding and its mark.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ini/IniEncoding.h"
#include "platform/ini/WriteStatus.h"
#include "platform/text/ByteSink.h"

namespace platform::ini {

struct IniContent;

class IniDocument {
 public:
  // An empty document stands for a file that does not exist yet.
  IniDocument();
  explicit IniDocument(std::string fileBytes);
  ~IniDocument();
  IniDocument(IniDocument&&) noexcept;
  IniDocument& operator=(IniDocument&&) noexcept;

  // As GetPrivateProfileStringA with a buffer large enough for any value: the
  // value of the first matching key of the first matching section, trimmed and
  // unquoted, or the default when the key has no "=", or it, its section or the
  // file is absent.
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view defaultValue) const;

  // As GetPrivateProfileIntA.
  std::int32_t GetInt(std::string_view section, std::string_view key,
                      std::int32_t defaultValue) const;

  // As WritePrivateProfileStringA: replaces the first matching key's line with
  // "name=value", or adds the key at the end of its section, or the section at the
  // end of the file. A replaced line keeps its own line end; added lines take
  // that of the line they follow, or the file's first line end after a last line
  // without one (CR LF in an empty file).
  WriteStatus WriteString(std::string_view section, std::string_view key,
                          std::string_view value);

  // The file's encoding, told by its byte-order mark (ANSI without one).
  Encoding encoding() const;

  // The same reads and write for a file with a byte-order mark, with names and
  // values in the file's own text, UTF-8, instead of the ANSI code page: a
  // character no code page holds is read and written exactly. Names match by
  // the same rules (ASCII letter case ignored, trimmed, the first match); values
  // are trimmed and unquoted alike. An ANSI file is read and written through
  // the A functions above.
  std::string GetFileText(std::string_view section, std::string_view key,
                          std::string_view defaultValue) const;
  std::int32_t GetFileInt(std::string_view section, std::string_view key,
                          std::int32_t defaultValue) const;
  WriteStatus WriteFileText(std::string_view section, std::string_view key,
                            std::string_view value);

  // The whole file as it now stands, in its own encoding, handed to the sink
  // piece by piece: the untouched stretches straight from the loaded bytes.
  void SerializeTo(const ByteSink& sink) const;

  // The same, gathered into one string.
  std::string Serialize() const;

 private:
  std::unique_ptr<IniContent> content_;
};

}  // namespace platform::ini
