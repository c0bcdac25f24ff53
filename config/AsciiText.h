// Letter case folding for the ASCII names this program looks for in its texts.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace ascii_text {

inline std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return lower;
}

inline bool ContainsIgnoringCase(std::string_view text, std::string_view word) {
  return Lower(text).find(Lower(word)) != std::string::npos;
}

}  // namespace ascii_text
