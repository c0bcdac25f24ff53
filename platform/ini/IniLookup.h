// Finding sections and keys the way the profile functions do: the first
// section of a name, the first key of a name within it, names compared
// without ASCII case. Names are in the file's encoding.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/ini/IniContent.h"
#include "platform/ini/IniText.h"

namespace platform::ini {

// Where a key was found, by position rather than by pointer, so that it stays
// good while edits are added.
struct KeyLocation {
  enum class Kind { Absent, Original, Replaced, Added };
  Kind kind = Kind::Absent;
  std::size_t section = 0;
  // Original and Replaced: where the original line begins; Added: the index
  // of the line in the section's added lines.
  std::size_t line = 0;
  std::size_t lineEndBegin = 0;  // Original: the line's own line end, up to end
  std::size_t end = 0;

  bool found() const { return kind != Kind::Absent; }
};

std::optional<std::size_t> FindSection(const IniContent& content, std::string_view name);

KeyLocation FindKey(const IniContent& content, std::size_t section, std::string_view name);

// The key's line as it now stands, split into name and value.
text::KeyLine KeyLineAt(const IniContent& content, const KeyLocation& location);

}  // namespace platform::ini
