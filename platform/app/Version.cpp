/*
 * Turns the version header's macros into a Version, matched by position.
 */
#include "platform/app/Application.h"

#include "rozazidi_version.h"

namespace platform {

Version ProgramVersion() {
  return {ROZAZIDI_VERSION_MAJOR, ROZAZIDI_VERSION_MINOR, ROZAZIDI_VERSION_REVISION};
}

}  // namespace platform
