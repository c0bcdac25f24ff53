// What became of a write of the client file.
#pragma once

#include <string>

#include "platform/profile/ProfileFile.h"

struct WriteReport {
  platform::ProfileError error = platform::ProfileError::None;
  std::string detail;  // the system's reason, or the key that could not be stored
  bool ok() const { return error == platform::ProfileError::None; }
};
