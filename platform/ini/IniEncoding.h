// The encodings an INI file may be in, told by its byte-order mark, and the
// conversions between the file's text and the ANSI text of the A functions.
// Files with a mark are edited as UTF-8 and written back in their own encoding.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/ContentSource.h"

namespace platform::ini {

enum class Encoding { Ansi, Utf8, Utf16Le, Utf16Be };

struct FileText {
  Encoding encoding = Encoding::Ansi;
  std::string text;     // ANSI bytes, or UTF-8 for the marked encodings; no mark
  std::string oddTail;  // a UTF-16 file's odd last byte
};

FileText DecodeFile(std::string bytes);

// Hands text on to a sink as the bytes of a file in the given encoding: the
// mark first, then each piece converted on its own (a piece must not split a
// character), then a UTF-16 file's odd last byte.
class FileEncoder {
 public:
  FileEncoder(Encoding encoding, const ByteSink& sink) : encoding_(encoding), sink_(sink) {}
  void Begin();
  void Put(std::string_view text);
  void End(std::string_view oddTail);

 private:
  Encoding encoding_;
  const ByteSink& sink_;
};

// A section or key name from the caller in the file's encoding. In an ANSI
// file names take the same round trip as values, so that a lead byte at the
// end cannot take a header's "]" as its trail byte.
std::string CallerNameToFile(Encoding encoding, std::string_view ansi);

// A value from the caller as the system stores it: through UTF-16 on its way
// to the file, so a bad pair becomes the default character, and a value cut
// short in a lead byte fails to convert and is stored empty.
std::string CallerValueToFile(Encoding encoding, std::string_view ansi);

// A name from the file as the system compares names: in an ANSI file, one
// with bytes above 0x7F after the code page's round trip, so that a bad pair
// matches the default character the system reads in its place. Either the
// name itself or a view of buffer.
std::string_view NameAsCompared(Encoding encoding, std::string_view fileName, std::string& buffer);

// Text of the file as the A functions return it: in the ANSI code page, each
// character of a Unicode file that the code page cannot hold read as "?" (one
// per UTF-16 unit).
std::string FileTextToCaller(Encoding encoding, std::string_view fileText);

}  // namespace platform::ini
