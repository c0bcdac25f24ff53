// What the windows take from the system, under the configuration's names: the
// program's folder, instance and version, the directory lookup, and the failure
// a write reports, and the UTF-8 decoder. The windows reach the system only
// through config.
#pragma once

#include "platform/app/Application.h"
#include "platform/status/Failure.h"
#include "platform/text/Utf8Text.h"

namespace config {

using platform::ApplicationObject;
using platform::DirectoryLookup;
using platform::FailureCause;
using platform::Status;
using platform::Version;
// The one UTF-8 decoder, for the number entries' own reading of their text.
namespace utf8 = platform::utf8;

}  // namespace config
