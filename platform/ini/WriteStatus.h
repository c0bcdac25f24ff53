// What one write of a key did to the loaded copy of a file.
#pragma once

namespace platform::ini {

enum class WriteStatus {
  Written,      // the key now holds the value
  Unchanged,    // the key already held exactly that value
  RefusedText,  // a CR, LF or NUL in the section, key or value: nothing changed
};

}  // namespace platform::ini
