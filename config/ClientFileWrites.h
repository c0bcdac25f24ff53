// Which keys of vrelk.ini each write sets, and where each value comes from: the
// one table the write follows; the readme's key lists, the differential test and
// the benchmarks take their keys from it too.
#pragma once

#include <cstddef>
#include <string_view>

#include "config/ClientChoices.h"
#include "config/ClientFileKeys.h"

namespace client_file {

// The four writes: what the expert box, the connection kind and the buffer
// wizard leave to write.
enum class WriteCase {
  Expert,              // the expert box ticked: the project choice only
  Permanent,           // full write, permanent connection
  DialUpBeforeWizard,  // full write, dial-up, thresholds not fit to write: those in the file stay
  DialUp,              // full write, dial-up, with the thresholds of the buffer wizard
};
inline constexpr std::size_t kWriteCaseCount = 4;

constexpr WriteCase WriteCaseFor(config::WriteKind kind, config::ConnectionKind connection,
                                 bool thresholdsFitToWrite) {
  if (kind == config::WriteKind::Expert) return WriteCase::Expert;
  if (connection == config::ConnectionKind::Permanent) return WriteCase::Permanent;
  return thresholdsFitToWrite ? WriteCase::DialUp : WriteCase::DialUpBeforeWizard;
}

// Where a written value comes from.
enum class ValueFrom {
  NotWritten,
  Text,             // the fixed text of the table
  ProjectPriority,  // the project order
  ThresholdChecks,  // the threshold-check setting of the project choice
  DialUpChecks,     // config::kChecksForDialUp
  Id,               // the participant's address
  Rc5Buffer,        // RC5's threshold when RC5 comes first, else 0
  OgrBuffer,        // OGR's threshold when OGR comes first (or level), else 0
  Rc5BlockSize,     // kNoRc5BlockSize when RC5's threshold is 0, else kRc5BlockSize
};

struct WrittenValue {
  ValueFrom from = ValueFrom::NotWritten;
  std::string_view text = {};
};

inline constexpr std::string_view kRc5BlockSize = "33";
inline constexpr std::string_view kNoRc5BlockSize = "0";

struct KeyWrite {
  Key key;
  WrittenValue value[kWriteCaseCount];  // by WriteCase

  constexpr const WrittenValue& In(WriteCase c) const { return value[static_cast<std::size_t>(c)]; }
  constexpr bool WrittenIn(WriteCase c) const { return In(c).from != ValueFrom::NotWritten; }
};

namespace table {
inline constexpr WrittenValue kSkip{};
inline constexpr WrittenValue kOrder{ValueFrom::ProjectPriority};
inline constexpr WrittenValue kChecks{ValueFrom::ThresholdChecks};
inline constexpr WrittenValue kDialUpChecks{ValueFrom::DialUpChecks};
inline constexpr WrittenValue kAddress{ValueFrom::Id};
inline constexpr WrittenValue kZero{ValueFrom::Text, "0"};
constexpr WrittenValue Fixed(std::string_view text) { return {ValueFrom::Text, text}; }
}  // namespace table

// Each key once, in the order the keys first reach the file: a key or section the
// file lacks is added in this order.
inline constexpr KeyWrite kKeyWrites[] = {
    // key                    expert            permanent                   dial-up, no wizard yet      dial-up
    {kProjectPriority,        {table::kOrder,  table::kOrder,               table::kOrder,               table::kOrder}},
    {kFrequentThresholdChecks,{table::kChecks, table::kChecks,              table::kDialUpChecks,        table::kDialUpChecks}},
    {kNetworkingDisabled,     {table::kSkip,   table::Fixed("no"),          table::Fixed("no"),          table::Fixed("no")}},
    {kAutoFindKeyServer,      {table::kSkip,   table::Fixed("no"),          table::Fixed("no"),          table::Fixed("no")}},
    {kKeyServer,              {table::kSkip,   table::Fixed(kKeyServerHost),table::Fixed(kKeyServerHost),table::Fixed(kKeyServerHost)}},
    {kRc5PreferredBlocksize,  {table::kSkip,   table::Fixed(kRc5BlockSize), table::Fixed(kRc5BlockSize), {ValueFrom::Rc5BlockSize}}},
    {kDisplayDetached,        {table::kSkip,   table::Fixed("yes"),         table::Fixed("yes"),         table::Fixed("yes")}},
    {kId,                     {table::kSkip,   table::kAddress,             table::kAddress,             table::kAddress}},
    {kDialupWatcher,          {table::kSkip,   table::Fixed(kWatcherDisabled), table::Fixed(kWatcherPassive), table::Fixed(kWatcherPassive)}},
    {kRc5FetchThreshold,      {table::kSkip,   table::kZero,                table::kSkip,                {ValueFrom::Rc5Buffer}}},
    {kOgrFetchThreshold,      {table::kSkip,   table::kZero,                table::kSkip,                {ValueFrom::OgrBuffer}}},
};

}  // namespace client_file
