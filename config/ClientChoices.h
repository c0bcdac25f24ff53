// The choices of the windows as the configuration stores them: the connection
// kind, the kind of write, and the threshold-check setting that goes with a
// project choice. `Network` and `WriteIniSettings` take these as 32-bit numbers.
#pragma once

#include <cstdint>

namespace config {

// The values of `Network`.
enum class ConnectionKind : std::int32_t { Permanent = 0, DialUp = 1 };

constexpr std::int32_t NetworkValue(ConnectionKind kind) { return static_cast<std::int32_t>(kind); }
constexpr ConnectionKind ConnectionOf(std::int32_t network) {
  return network == NetworkValue(ConnectionKind::DialUp) ? ConnectionKind::DialUp
                                                         : ConnectionKind::Permanent;
}

// The argument of `WriteIniSettings`: any nonzero value is the expert write.
enum class WriteKind : std::int32_t { Full = 0, Expert = 1 };

constexpr WriteKind WriteKindOf(std::int32_t alngExp) {
  return alngExp != 0 ? WriteKind::Expert : WriteKind::Full;
}

// "frequent-threshold-checks": how often the client looks at its buffers. The
// project choice of the window and this number go together: 4 means the client
// works for one project only, any other number that it may turn to the other
// one (the window writes 0 then). A full dial-up write stores 3 whatever was
// chosen, so a dial-up file read back shows the two-project choice. A client
// folder without a file starts with one project.
inline constexpr std::int32_t kChecksForOneProject = 4;
inline constexpr std::int32_t kChecksForBothProjects = 0;
inline constexpr std::int32_t kChecksForDialUp = 3;
inline constexpr std::int32_t kChecksOfABeginner = kChecksForOneProject;

constexpr std::int32_t ChecksForProjectChoice(bool oneProjectOnly) {
  return oneProjectOnly ? kChecksForOneProject : kChecksForBothProjects;
}
constexpr bool MeansOneProjectOnly(std::int32_t checks) { return checks == kChecksForOneProject; }

}  // namespace config
