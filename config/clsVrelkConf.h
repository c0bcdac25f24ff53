// The handful of client settings this program edits, with the place of the
// client's files. Each setter guards its range and silently keeps the old value
// when given one outside it. Exactly one instance lives in the program (gobjConf).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/ClientChoices.h"
#include "platform/app/Application.h"
#include "platform/ini/IniEncoding.h"
#include "platform/status/Failure.h"

class clsVrelkConf {
 public:
  // Takes the client's folder from the application object and loads vrelk.ini
  // from it when the directory lookup finds one, looking again for about a
  // second when it does not; otherwise takes beginner defaults. Behind a copy
  // that keeps its turn at the file, it waits kStartTurnWaitMilliseconds only.
  clsVrelkConf(const platform::ApplicationObject& app, const platform::DirectoryLookup& dir);

  // The thresholds held here are fit to be written: true after the buffer wizard
  // has run, and when the object started from defaults.
  bool ChangedBufSet = false;

  std::int32_t FrequentThresholdChecks() const { return frequentThresholdChecks_; }
  void SetFrequentThresholdChecks(std::int32_t alngNewValue);

  const std::string& Id() const { return id_; }
  void SetId(const std::string& astrNewValue);

  std::string IniFilePath() const;

  const std::string& InstallPath() const { return installPath_; }
  void SetInstallPath(const std::string& astrNewValue);

  // A config::ConnectionKind: 0 permanent, 1 dial-up; other values are ignored.
  std::int32_t Network() const { return network_; }
  void SetNetwork(std::int32_t alngNewValue);

  const std::string& ProjectPriority() const { return projectPriority_; }
  void SetProjectPriority(const std::string& astrNewValue);

  std::int32_t OgrFetchWorkunitThreshold() const { return ogrFetchWorkunitThreshold_; }
  void SetOgrFetchWorkunitThreshold(std::int32_t alngNewValue);

  std::int32_t OgrPriority() const { return ogrPriority_; }

  std::int32_t Rc5FetchWorkunitThreshold() const { return rc5FetchWorkunitThreshold_; }
  void SetRc5FetchWorkunitThreshold(std::int32_t alngNewValue);

  std::int32_t Rc5Priority() const { return rc5Priority_; }

  // The buffer estimate: doubled, floored fetch thresholds for both projects.
  void AutoSetWorkunitThreshold(std::int32_t alngCpu, std::int32_t alngClock, std::int32_t alngHour);
  std::int32_t GetRc5ProducingPower(std::int32_t alngCpu, std::int32_t alngClock,
                                    std::int32_t alngWorkingHour) const;
  std::int32_t GetOgrProducingPower(std::int32_t alngCpu, std::int32_t alngClock,
                                    std::int32_t alngWorkingHour) const;

  // Reads the six keys of vrelk.ini. A file that exists but cannot be read gives
  // the beginner values of a folder without a file, and every later write is
  // refused (LoadStatus).
  void GetIniSettings();

  // How long the start waits for the turn at the file (FileTurn) that another
  // copy of the program holds: longer than any save takes, short enough that
  // the window of a start behind a stuck copy soon shows.
  static constexpr int kStartTurnWaitMilliseconds = 2500;

  // alngExp nonzero: the expert write (project order and threshold checks only);
  // zero: the full write (config::WriteKind). The keys each writes are those of
  // client_file::kKeyWrites. All keys are stored, or none, and the status says why not.
  platform::Status WriteIniSettings(std::int32_t alngExp);

  // What the start-up must tell the user before the window shows. Not ok when
  // the file could not be loaded: UnreadableAtStart (vrelk.ini exists but
  // could not be read), RollbackUnreadableAtStart (a rollback copy of ours,
  // named, could not be read or another save held it), BusyAtStart (another
  // copy of the program kept its turn at the file). The values shown are then
  // beginner values, and every write is refused until the program starts again.
  const platform::Status& LoadStatus() const { return loadStatus_; }
  // Copies of the old file that a save cut short left behind and that the
  // start's recovery did not put back because the file had changed since:
  // kept under these full paths.
  const std::vector<std::string>& KeptCopies() const { return keptCopies_; }
  // The same, kept by the recovery of the last WriteIniSettings, whatever its
  // result.
  const std::vector<std::string>& KeptBySave() const { return keptBySave_; }
  // The encoding vrelk.ini was loaded in, which a write keeps: ANSI when there
  // was none, as a new file is created.
  platform::ini::Encoding FileEncoding() const { return fileEncoding_; }

 private:
  void TakeBeginnerDefaults();
  // The beginner values, ChangedBufSet set, and why the file was not read.
  void StartWithoutTheFile(platform::Status why);
  // The start-up causes for a turn at the file not had in time, and for a
  // failure of recovery or of the read.
  static platform::Status TurnRefusedAtStart(const platform::Status& took);
  static platform::Status FailureAtStart(const platform::Status& failure);

  std::string id_;
  std::string installPath_;
  std::int32_t network_ = 0;
  std::string projectPriority_;
  std::int32_t ogrPriority_ = 0;
  std::int32_t rc5Priority_ = 0;
  std::int32_t frequentThresholdChecks_ = 0;
  std::int32_t rc5FetchWorkunitThreshold_ = 0;
  std::int32_t ogrFetchWorkunitThreshold_ = 0;
  platform::Status loadStatus_;
  std::vector<std::string> keptCopies_;
  std::vector<std::string> keptBySave_;
  platform::ini::Encoding fileEncoding_ = platform::ini::Encoding::Ansi;
  // vrelk.ini was there at start-up or has been written since: a save that
  // finds it missing refuses rather than making a file of our keys alone.
  bool iniFileSeen_ = false;
};

// Arguments of WriteIniSettings.
constexpr std::int32_t kFullWrite = static_cast<std::int32_t>(config::WriteKind::Full);
constexpr std::int32_t kExpertWrite = static_cast<std::int32_t>(config::WriteKind::Expert);
