// The rules by which the profile functions read one line of an INI file:
// blanks, headers, "name=value" lines, names compared without ASCII case,
// quotes around values. The lead-byte rule is the text's own (the ANSI code
// page's for an ANSI file): a trail byte is never taken for "]" or folded.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/AnsiCodePage.h"
#include "platform/text/Ascii.h"

namespace platform::ini::text {

// Space, tab, VT and FF; not the full-width space.
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text);
std::string_view TrimEnd(std::string_view text);

// The text before the first NUL: the part of a line the profile functions see.
std::string_view BeforeNul(std::string_view line);

// For a trimmed line that is a section header ("[" ... last "]"), the name
// between the brackets, trimmed; false for any other line.
bool HeaderName(std::string_view trimmedLine, const LeadByteRule& leadBytes,
                std::string_view& name);

struct KeyLine {
  std::string_view name;   // trimmed
  std::string_view value;  // trimmed, quotes still on
  bool hasEquals = false;
};

// A trimmed, non-blank line that is not a header, split at its first "="
// that is a character of its own (not the trail byte of an invalid pair).
KeyLine SplitKeyLine(std::string_view trimmedLine, const LeadByteRule& leadBytes = LeadByteRule());

// The one rule by which names are compared: character by character, an ASCII
// capital lowered, the two bytes of a double-byte character as they are (its
// trail byte may look like a letter). Hands each folded byte to take, and
// stops early when take returns false; returns whether it went to the end.
template <typename TakeByte>
bool ForEachFoldedByte(std::string_view name, const LeadByteRule& leadBytes, TakeByte take) {
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t length = leadBytes.CharLength(name, at);
    if (length == 1) {
      if (!take(ascii::Lower(name[at]))) return false;
    } else if (!take(name[at]) || !take(name[at + 1])) {
      return false;
    }
    at += length;
  }
  return true;
}

// The name folded by that rule, for use as a lookup key.
std::string FoldName(std::string_view name, const LeadByteRule& leadBytes);

// Whether the name folds to folded, a name FoldName made: the same name but
// for ASCII letter case.
bool FoldsTo(std::string_view name, std::string_view folded, const LeadByteRule& leadBytes);

// One pair of matching double or single quotes around the text removed.
std::string_view Unquote(std::string_view text);

}  // namespace platform::ini::text
