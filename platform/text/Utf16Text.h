// UTF-16 file text held as UTF-8 while it is edited. The conversion is
// lossless both ways: an unpaired surrogate is kept as its own three-byte
// sequence (as WTF-8 does), so text that is not valid UTF-16 comes back as it was.
#pragma once

#include <string>
#include <string_view>

namespace platform::utf16 {

enum class ByteOrder { LittleEndian, BigEndian };

// The UTF-8 of the UTF-16 code units in bytes; an odd last byte is left out
// (the caller keeps it).
std::string Decode(std::string_view bytes, ByteOrder order);

// The UTF-16 code units of text made by Decode or of valid UTF-8. A byte that
// starts no valid sequence is stored as the code unit of the same value.
std::string Encode(std::string_view utf8, ByteOrder order);

}  // namespace platform::utf16
