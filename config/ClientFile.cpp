// Loading and saving the settings of clsVrelkConf in vrelk.ini.
#include <string>
#include <vector>

#include "config/ClientFileKeys.h"
#include "config/clsVrelkConf.h"
#include "platform/profile/ProfileFile.h"
#include "platform/text/Ascii.h"

namespace {

using client_file::Key;
using platform::Status;

// The writes of one save, in the order the client file receives them. Later
// entries for the same key replace earlier ones, as separate writes would.
class PendingWrites {
 public:
  void Add(const Key& key, std::string value) { writes_.push_back({key, std::move(value)}); }
  void Add(const Key& key, std::int32_t number) { Add(key, std::to_string(number)); }

  // Within this copy's turn at the file, from the read to the replacement;
  // made again on a fresh read when another program changed the file meanwhile.
  Status ApplyAndSave(const std::string& path, bool fileWasThere) const {
    return platform::ProfileFile::Update(path, fileWasThere, [this](platform::ProfileFile& file) {
      for (const auto& write : writes_) {
        Status result = file.Write(write.key.section, write.key.name, write.value);
        if (!result.ok()) {
          if (result.detail.empty()) result.detail = std::string(write.key.name);
          return result;
        }
      }
      return Status::Ok();
    });
  }

 private:
  struct Write {
    Key key;
    std::string value;
  };

  std::vector<Write> writes_;
};

}  // namespace

bool client_file::CanHold(std::string_view text) { return platform::CanHoldText(text); }

bool client_file::LookupFound(std::string_view lookupAnswer, std::string_view fileName) {
  return platform::ascii::ContainsIgnoringCase(lookupAnswer, fileName);
}

void clsVrelkConf::GetIniSettings() {
  const platform::ProfileFile file = platform::ProfileFile::Load(IniFilePath());
  keptCopies_ = file.keptCopies();
  iniFileSeen_ = file.found();
  // What the window shows of a file it could not read is the defaults; writing
  // them would replace settings the user never saw.
  if (!file.loadStatus().ok()) {
    loadStatus_ = Status::Failed(platform::FailureCause::UnreadableAtStart,
                                 file.loadStatus().detail);
  }
  auto text = [&](const Key& key, std::string_view fallback) {
    return file.ReadText(key.section, key.name, fallback);
  };
  auto number = [&](const Key& key) { return file.ReadInt(key.section, key.name, 0); };

  SetId(text(client_file::kId, ""));
  SetProjectPriority(text(client_file::kProjectPriority, client_file::kDefaultProjectPriority));
  SetNetwork(text(client_file::kDialupWatcher, client_file::kWatcherDisabled) ==
                     client_file::kWatcherDisabled
                 ? 0
                 : 1);
  SetRc5FetchWorkunitThreshold(number(client_file::kRc5FetchThreshold));
  SetOgrFetchWorkunitThreshold(number(client_file::kOgrFetchThreshold));
  SetFrequentThresholdChecks(number(client_file::kFrequentThresholdChecks));
}

Status clsVrelkConf::WriteIniSettings(std::int32_t alngExp) {
  if (!loadStatus_.ok()) return loadStatus_;
  const auto save = [this](const PendingWrites& writes) {
    Status saved = writes.ApplyAndSave(IniFilePath(), iniFileSeen_);
    if (saved.ok()) iniFileSeen_ = true;
    return saved;
  };
  PendingWrites writes;
  writes.Add(client_file::kProjectPriority, ProjectPriority());
  writes.Add(client_file::kFrequentThresholdChecks, FrequentThresholdChecks());
  if (alngExp != 0) return save(writes);

  writes.Add(client_file::kNetworkingDisabled, "no");
  writes.Add(client_file::kAutoFindKeyServer, "no");
  writes.Add(client_file::kKeyServer, std::string(client_file::kKeyServerHost));
  writes.Add(client_file::kRc5PreferredBlocksize, "33");
  writes.Add(client_file::kDisplayDetached, "yes");
  writes.Add(client_file::kId, Id());

  if (Network() == 0) {
    writes.Add(client_file::kDialupWatcher, std::string(client_file::kWatcherDisabled));
    writes.Add(client_file::kRc5FetchThreshold, 0);
    writes.Add(client_file::kOgrFetchThreshold, 0);
    return save(writes);
  }

  writes.Add(client_file::kDialupWatcher, std::string(client_file::kWatcherPassive));
  writes.Add(client_file::kFrequentThresholdChecks, 3);
  if (!ChangedBufSet) return save(writes);

  // Only the preferred project keeps a buffer; the other fetches as it goes.
  if (Rc5Priority() < OgrPriority()) {
    writes.Add(client_file::kRc5FetchThreshold, Rc5FetchWorkunitThreshold());
    writes.Add(client_file::kOgrFetchThreshold, 0);
  } else {
    writes.Add(client_file::kRc5FetchThreshold, 0);
    writes.Add(client_file::kOgrFetchThreshold, OgrFetchWorkunitThreshold());
  }
  if (Rc5FetchWorkunitThreshold() == 0) writes.Add(client_file::kRc5PreferredBlocksize, "0");
  return save(writes);
}
