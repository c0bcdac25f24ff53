// What the windows take from the system, under the configuration's names: the
// program's folder, instance and version, the directory lookup, and the failure
// a write reports. The windows reach the system only through config.
#pragma once

#include "platform/app/Application.h"
#include "platform/status/Failure.h"

namespace config {

using platform::ApplicationObject;
using platform::DirectoryLookup;
using platform::FailureCause;
using platform::Status;
using platform::Version;

}  // namespace config
