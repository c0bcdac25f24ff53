// ASCII-only text rules: letter case as the system folds it for names, and the
// characters that would split a line of a text file.
#pragma once

#include <string>
#include <string_view>

namespace platform::ascii {

inline char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = Lower(c);
  return lower;
}

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

inline bool ContainsIgnoringCase(std::string_view text, std::string_view word) {
  return Lower(text).find(Lower(word)) != std::string::npos;
}

// A CR, LF or NUL: a text holding one cannot stay on one line of an INI file.
inline bool HasLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The same for the three texts of a write: a section, a key and a value.
inline bool AnyHasLineBreakOrNul(std::string_view section, std::string_view key,
                                 std::string_view value) {
  return HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value);
}

}  // namespace platform::ascii
