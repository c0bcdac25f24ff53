// The encodings an INI file may be in, told by its byte-order mark, and the
// conversions between the file's text and the ANSI text of the A functions.
// Files with a mark are edited as UTF-8 and written back in their own encoding.
#pragma once

#include <string>
#include <string_view>

namespace platform::ini {

enum class Encoding { Ansi, Utf8, Utf16Le, Utf16Be };

struct FileText {
  Encoding encoding = Encoding::Ansi;
  std::string text;     // ANSI bytes, or UTF-8 for the marked encodings; no mark
  std::string oddTail;  // a UTF-16 file's odd last byte
};

FileText DecodeFile(std::string bytes);

// The file's bytes for text in the given encoding, with its mark.
std::string EncodeFile(Encoding encoding, std::string text, const std::string& oddTail);

// Code page 932 text as the system's functions hand it on: through UTF-16 and
// back, so that a bad pair, a lone lead byte or a pair the code page does not
// assign becomes U+30FB (0x81 0x45).
std::string AsSystemConverts(std::string_view ansi);

// UTF-8 text as the A functions return it: in the ANSI code page, each
// character the code page cannot hold read as "?" (one per UTF-16 unit).
std::string Utf8ToAnsiForReading(std::string_view utf8);

}  // namespace platform::ini
