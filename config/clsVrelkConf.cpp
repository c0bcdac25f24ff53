#include "config/clsVrelkConf.h"

#include <utility>
#include <vector>

#include "config/ClientChoices.h"
#include "config/ClientFileKeys.h"
#include "config/WorkBufferEstimate.h"
#include "platform/files/FileStore.h"
#include "platform/profile/ProfileFile.h"
#include "platform/text/Ascii.h"

namespace {

using platform::ascii::ContainsIgnoringCase;

// Split at every ","; an empty text has no items at all.
std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  std::string::size_type start = 0;
  for (;;) {
    const auto comma = text.find(',', start);
    items.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

}  // namespace

clsVrelkConf::clsVrelkConf(const platform::ApplicationObject& app,
                           const platform::DirectoryLookup& dir) {
  SetInstallPath(app.Path());
  ChangedBufSet = false;
  // A save that a crash cut short is undone first, in this copy's turn at the
  // file: it may have left the name empty, the old file waiting under a name
  // of ours.
  platform::Status recovered;
  {
    platform::FileTurn turn;
    const platform::Status took = platform::FileTurn::Take(IniFilePath(), turn, kStartTurnWaitMilliseconds);
    if (!took.ok()) {
      StartWithoutTheFile(TurnRefusedAtStart(took));
      return;
    }
    recovered = platform::RecoverInterruptedSave(IniFilePath(), keptCopies_);
  }
  // Nothing may be written over what a crash left, nor over the copy that
  // may hold the old file.
  if (!recovered.ok()) {
    StartWithoutTheFile(FailureAtStart(recovered));
    return;
  }
  // A file missing for a moment (another program deleting it and making it
  // anew) is waited for, up to the second of patience, before the window
  // takes defaults that a write would put over it. A hidden or system file
  // is the user's file all the same.
  platform::Patience patience;
  const auto lookUp = [&] {
    return client_file::LookupFound(dir.DirWithHidden(IniFilePath()), client_file::kFileName);
  };
  bool found = lookUp();
  while (!found && patience.Wait()) found = lookUp();
  if (found) {
    GetIniSettings();
    if (iniFileSeen_ || !loadStatus_.ok()) return;
    // Gone again by the time of the read: no file after all.
  }
  StartWithoutTheFile(platform::Status::Ok());
}

platform::Status clsVrelkConf::TurnRefusedAtStart(const platform::Status& took) {
  // Another copy keeps the turn far longer than a save takes: it is stuck,
  // and the window shows soon all the same.
  return platform::Status::Failed(took.cause == platform::FailureCause::InUse
                                      ? platform::FailureCause::BusyAtStart
                                      : platform::FailureCause::UnreadableAtStart,
                                  took.detail);
}

platform::Status clsVrelkConf::FailureAtStart(const platform::Status& failure) {
  // Recovery names the copy of ours it could not read or that another save
  // holds; what else fails is vrelk.ini itself.
  return platform::Status::Failed(failure.file.empty() ? platform::FailureCause::UnreadableAtStart
                                                       : platform::FailureCause::RollbackUnreadableAtStart,
                                  failure.detail, failure.file);
}

void clsVrelkConf::StartWithoutTheFile(platform::Status why) {
  loadStatus_ = std::move(why);
  TakeBeginnerDefaults();
  // Thresholds of 0 may be written as they are.
  ChangedBufSet = true;
}

void clsVrelkConf::TakeBeginnerDefaults() {
  // A beginner without a client file yet: one project, permanent connection.
  SetProjectPriority(std::string(client_file::kDefaultProjectPriority));
  SetNetwork(config::NetworkValue(config::ConnectionKind::Permanent));
  SetFrequentThresholdChecks(config::kChecksOfABeginner);
  SetOgrFetchWorkunitThreshold(0);
  SetRc5FetchWorkunitThreshold(0);
}

void clsVrelkConf::SetFrequentThresholdChecks(std::int32_t alngNewValue) {
  if (alngNewValue >= 0) frequentThresholdChecks_ = alngNewValue;
}

void clsVrelkConf::SetId(const std::string& astrNewValue) { id_ = astrNewValue; }

std::string clsVrelkConf::IniFilePath() const {
  return installPath_ + std::string(client_file::kFileName);
}

void clsVrelkConf::SetInstallPath(const std::string& astrNewValue) {
  if (astrNewValue.empty() || astrNewValue.back() != '\\') {
    installPath_ = astrNewValue + '\\';
  } else {
    installPath_ = astrNewValue;
  }
}

void clsVrelkConf::SetNetwork(std::int32_t alngNewValue) {
  if (alngNewValue == config::NetworkValue(config::ConnectionKind::Permanent) ||
      alngNewValue == config::NetworkValue(config::ConnectionKind::DialUp)) {
    network_ = alngNewValue;
  }
}

void clsVrelkConf::SetProjectPriority(const std::string& astrNewValue) {
  const std::vector<std::string> items = SplitAtCommas(astrNewValue);
  if (items.size() != 4) return;
  projectPriority_ = astrNewValue;
  // Walking backwards lets the earliest matching item win; an item naming both
  // projects counts as OGR.
  for (std::int32_t position = 3; position >= 0; --position) {
    const std::string& item = items[static_cast<std::size_t>(position)];
    if (ContainsIgnoringCase(item, "ogr")) {
      ogrPriority_ = position;
    } else if (ContainsIgnoringCase(item, "rc5")) {
      rc5Priority_ = position;
    }
  }
}

void clsVrelkConf::SetOgrFetchWorkunitThreshold(std::int32_t alngNewValue) {
  if (alngNewValue >= 0) ogrFetchWorkunitThreshold_ = alngNewValue;
}

void clsVrelkConf::SetRc5FetchWorkunitThreshold(std::int32_t alngNewValue) {
  if (alngNewValue >= 0) rc5FetchWorkunitThreshold_ = alngNewValue;
}

void clsVrelkConf::AutoSetWorkunitThreshold(std::int32_t alngCpu, std::int32_t alngClock,
                                            std::int32_t alngHour) {
  SetRc5FetchWorkunitThreshold(
      work_buffer::Rc5Threshold(GetRc5ProducingPower(alngCpu, alngClock, alngHour)));
  SetOgrFetchWorkunitThreshold(
      work_buffer::OgrThreshold(GetOgrProducingPower(alngCpu, alngClock, alngHour)));
}

std::int32_t clsVrelkConf::GetRc5ProducingPower(std::int32_t alngCpu, std::int32_t alngClock,
                                                std::int32_t alngWorkingHour) const {
  return work_buffer::Rc5UnitsPerDay(alngCpu, alngClock, alngWorkingHour);
}

std::int32_t clsVrelkConf::GetOgrProducingPower(std::int32_t alngCpu, std::int32_t alngClock,
                                                std::int32_t alngWorkingHour) const {
  return work_buffer::OgrUnitsPerDay(alngCpu, alngClock, alngWorkingHour);
}
