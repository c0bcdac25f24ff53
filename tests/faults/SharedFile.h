// A client file of about 20 KB that several writers save at once, each writing
// a key of its own in [writers]: every other key must keep its value through
// all of their saves.
#pragma once

#include <string>

#include "platform/profile/ProfileFile.h"

namespace faults {

std::string SharedFileContents();

// Empty when every key of SharedFileContents() has its value in the loaded
// file; otherwise the first that does not.
std::string FirstKeyNotIntact(const platform::ProfileFile& file);

// The section of the writers' own keys.
inline constexpr const char* kWritersSection = "writers";

}  // namespace faults
