// Conversion between the UTF-8 text kept in memory and the ANSI code page in which
// the client file is stored: the system's ANSI code page on Windows, code page 932
// (Shift_JIS) elsewhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The ANSI bytes of a UTF-8 text, or nothing when the text is not valid UTF-8 or
// holds a character the code page cannot represent. Never substitutes "?" or a
// look-alike: a text that cannot be stored exactly must be refused by the caller.
std::optional<std::string> Utf8ToAnsi(std::string_view utf8);

// The UTF-8 text of ANSI bytes. A byte sequence that is not valid in the code page
// reads as U+30FB KATAKANA MIDDLE DOT, as the system's profile functions read it.
std::string AnsiToUtf8(std::string_view ansi);

}  // namespace platform
