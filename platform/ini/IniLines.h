// Splits text into lines at CR LF, LF or a lone CR, with memchr, in one pass:
// each search for a line end is remembered until the scan has passed it; and
// tells which line end a file uses.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace platform::ini {

struct LineSpan {
  std::size_t begin;       // first byte of the line
  std::size_t contentEnd;  // its line end, or the end of the text
  std::size_t end;         // first byte after the line end
};

class LineScanner {
 public:
  LineScanner(std::string_view text, std::size_t begin, std::size_t end)
      : text_(text), at_(begin), end_(end) {}

  bool Next(LineSpan& line) {
    if (at_ >= end_) return false;
    if (!searched_ || nextCr_ < at_) nextCr_ = Find('\r');
    if (!searched_ || nextLf_ < at_) nextLf_ = Find('\n');
    searched_ = true;
    const std::size_t stop = nextCr_ < nextLf_ ? nextCr_ : nextLf_;
    line.begin = at_;
    line.contentEnd = stop;
    if (stop == end_) {
      line.end = end_;
    } else if (text_[stop] == '\r' && stop + 1 < end_ && text_[stop + 1] == '\n') {
      line.end = stop + 2;
    } else {
      line.end = stop + 1;
    }
    at_ = line.end;
    return true;
  }

 private:
  std::size_t Find(char c) const {
    const void* hit = std::memchr(text_.data() + at_, c, end_ - at_);
    return hit == nullptr ? end_ : static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data());
  }

  std::string_view text_;
  std::size_t at_;
  std::size_t end_;
  std::size_t nextCr_ = 0;
  std::size_t nextLf_ = 0;
  bool searched_ = false;
};

// The line end a text uses: the one that ends its first line (CR LF, LF or a
// lone CR), or CR LF when no line has ended yet, as in an empty file.
inline std::string_view LineEndOf(std::string_view text) {
  const std::size_t stop = text.find_first_of("\r\n");
  if (stop == std::string_view::npos) return "\r\n";
  if (text[stop] == '\n') return "\n";
  return stop + 1 < text.size() && text[stop + 1] == '\n' ? "\r\n" : "\r";
}

}  // namespace platform::ini
