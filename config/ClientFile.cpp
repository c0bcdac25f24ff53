// Loading and saving the settings of clsVrelkConf in vrelk.ini.
#include <algorithm>
#include <string>
#include <vector>

#include "config/ClientChoices.h"
#include "config/ClientFileKeys.h"
#include "config/ClientFileWrites.h"
#include "config/clsVrelkConf.h"
#include "platform/profile/ProfileFile.h"
#include "platform/text/Ascii.h"
#include "platform/text/Utf8Text.h"

namespace {

using client_file::Key;
using platform::Status;

// The writes of one save, in the order the client file receives them (the key
// table names each key once).
class PendingWrites {
 public:
  void Add(const Key& key, std::string value) { writes_.push_back({key, std::move(value)}); }

  // Within this copy's turn at the file, from the read to the replacement;
  // made again on a fresh read when another program changed the file meanwhile.
  Status ApplyAndSave(const std::string& path, bool fileWasThere,
                      std::vector<std::string>& keptCopies) const {
    const auto edit = [this](platform::ProfileFile& file) {
      for (const auto& write : writes_) {
        Status result = file.Write(write.key.section, write.key.name, write.value);
        if (!result.ok()) {
          if (result.detail.empty()) result.detail = std::string(write.key.name);
          return result;
        }
      }
      return Status::Ok();
    };
    return platform::ProfileFile::Update(path, fileWasThere, edit, keptCopies);
  }

 private:
  struct Write {
    Key key;
    std::string value;
  };

  std::vector<Write> writes_;
};

// The text a write stores for the value of a row of the key table.
std::string WrittenText(const clsVrelkConf& conf, const client_file::WrittenValue& value) {
  using client_file::ValueFrom;
  // Only the preferred project keeps a buffer; the other fetches as it goes.
  const bool rc5First = conf.Rc5Priority() < conf.OgrPriority();
  switch (value.from) {
    case ValueFrom::NotWritten:
    case ValueFrom::Text:
      break;
    case ValueFrom::ProjectPriority:
      return conf.ProjectPriority();
    case ValueFrom::ThresholdChecks:
      return std::to_string(conf.FrequentThresholdChecks());
    case ValueFrom::DialUpChecks:
      return std::to_string(config::kChecksForDialUp);
    case ValueFrom::Id:
      return conf.Id();
    case ValueFrom::Rc5Buffer:
      return std::to_string(rc5First ? conf.Rc5FetchWorkunitThreshold() : 0);
    case ValueFrom::OgrBuffer:
      return std::to_string(rc5First ? 0 : conf.OgrFetchWorkunitThreshold());
    case ValueFrom::Rc5BlockSize:
      return std::string(conf.Rc5FetchWorkunitThreshold() == 0 ? client_file::kNoRc5BlockSize
                                                               : client_file::kRc5BlockSize);
  }
  return std::string(value.text);
}

}  // namespace

bool client_file::CanHold(std::string_view text, platform::ini::Encoding fileEncoding) {
  return platform::CanHoldText(text, fileEncoding);
}

std::vector<std::string> client_file::CharactersItCannotHold(std::string_view text,
                                                             platform::ini::Encoding fileEncoding) {
  std::vector<std::string> refused;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = platform::utf8::DecodeAt(text, at).length;
    std::string character(text.substr(at, length));
    at += length;
    if (CanHold(character, fileEncoding)) continue;
    if (std::find(refused.begin(), refused.end(), character) == refused.end()) refused.push_back(character);
  }
  return refused;
}

bool client_file::LookupFound(std::string_view lookupAnswer, std::string_view fileName) {
  return platform::ascii::ContainsIgnoringCase(lookupAnswer, fileName);
}

void clsVrelkConf::GetIniSettings() {
  platform::FileTurn turn;
  const Status took = platform::FileTurn::Take(IniFilePath(), turn, kStartTurnWaitMilliseconds);
  if (!took.ok()) {
    loadStatus_ = TurnRefusedAtStart(took);
    TakeBeginnerDefaults();
    return;
  }
  platform::Patience patience;
  const platform::ProfileFile file = platform::ProfileFile::LoadWithin(turn, IniFilePath(), patience);
  keptCopies_.insert(keptCopies_.end(), file.keptCopies().begin(), file.keptCopies().end());
  fileEncoding_ = file.encoding();
  iniFileSeen_ = file.found();
  // Gone since it was looked up, even after the wait: nothing is read, and
  // the caller takes what a folder without a file gives.
  const platform::FailureCause cause = file.loadStatus().cause;
  if (cause == platform::FailureCause::FileVanished || cause == platform::FailureCause::FolderMissing) return;
  // Nothing of a file that could not be read is known: the window shows what a
  // beginner without a file would see, and writing is refused, since it would
  // replace settings the user never saw.
  if (!file.loadStatus().ok()) {
    loadStatus_ = FailureAtStart(file.loadStatus());
    TakeBeginnerDefaults();
    return;
  }
  auto text = [&](const Key& key, std::string_view fallback) {
    return file.ReadText(key.section, key.name, fallback);
  };
  auto number = [&](const Key& key) { return file.ReadInt(key.section, key.name, 0); };

  SetId(text(client_file::kId, ""));
  SetProjectPriority(text(client_file::kProjectPriority, client_file::kDefaultProjectPriority));
  const bool watcherDisabled = text(client_file::kDialupWatcher, client_file::kWatcherDisabled) ==
                               client_file::kWatcherDisabled;
  SetNetwork(config::NetworkValue(watcherDisabled ? config::ConnectionKind::Permanent
                                                  : config::ConnectionKind::DialUp));
  SetRc5FetchWorkunitThreshold(number(client_file::kRc5FetchThreshold));
  SetOgrFetchWorkunitThreshold(number(client_file::kOgrFetchThreshold));
  SetFrequentThresholdChecks(number(client_file::kFrequentThresholdChecks));
}

Status clsVrelkConf::WriteIniSettings(std::int32_t alngExp) {
  if (!loadStatus_.ok()) return loadStatus_;
  const client_file::WriteCase writeCase = client_file::WriteCaseFor(
      config::WriteKindOf(alngExp), config::ConnectionOf(Network()), ChangedBufSet);
  PendingWrites writes;
  for (const client_file::KeyWrite& row : client_file::kKeyWrites) {
    if (row.WrittenIn(writeCase)) writes.Add(row.key, WrittenText(*this, row.In(writeCase)));
  }
  keptBySave_.clear();
  Status saved = writes.ApplyAndSave(IniFilePath(), iniFileSeen_, keptBySave_);
  if (saved.ok()) iniFileSeen_ = true;
  return saved;
}
