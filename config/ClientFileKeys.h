// The sections, keys and fixed values of vrelk.ini that this program touches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ini/IniEncoding.h"

namespace client_file {

inline constexpr std::string_view kFileName = "vrelk.ini";
// The client program, found beside the file in an installed client.
inline constexpr std::string_view kClientProgram = "vrelk.exe";

// Whether the file, in the encoding it was loaded in, can hold this text
// exactly: one line, and every character in the ANSI code page for an ANSI
// file (as a file that does not exist yet is created); any Unicode text for a
// UTF-8 or UTF-16 one.
bool CanHold(std::string_view text, platform::ini::Encoding fileEncoding);
// The characters of the text that the file cannot hold, each once, in the order
// they first come; empty when it holds the whole text.
std::vector<std::string> CharactersItCannotHold(std::string_view text, platform::ini::Encoding fileEncoding);

// Whether the directory lookup's answer names the file looked for (the lookup
// answers with the name as the folder spells it, in any letter case).
bool LookupFound(std::string_view lookupAnswer, std::string_view fileName);

struct Key {
  std::string_view section;
  std::string_view name;
};

inline constexpr Key kId{"parameters", "id"};
inline constexpr Key kProjectPriority{"misc", "project-priority"};
inline constexpr Key kDialupWatcher{"networking", "dialup-watcher"};
inline constexpr Key kNetworkingDisabled{"networking", "disabled"};
inline constexpr Key kAutoFindKeyServer{"networking", "autofindkeyserver"};
inline constexpr Key kKeyServer{"networking", "keyserver"};
inline constexpr Key kRc5FetchThreshold{"rc5", "fetch-workunit-threshold"};
inline constexpr Key kOgrFetchThreshold{"ogr", "fetch-workunit-threshold"};
inline constexpr Key kRc5PreferredBlocksize{"rc5", "preferred-blocksize"};
inline constexpr Key kFrequentThresholdChecks{"buffers", "frequent-threshold-checks"};
inline constexpr Key kDisplayDetached{"display", "detached"};

// The two project orders this program writes: DES and CSC first, then the
// preferred one of OGR and RC5. A client without a file starts OGR first.
inline constexpr std::string_view kOgrFirstPriority = "DES,CSC,OGR,RC5";
inline constexpr std::string_view kRc5FirstPriority = "DES,CSC,RC5,OGR";
inline constexpr std::string_view kDefaultProjectPriority = kOgrFirstPriority;
inline constexpr std::string_view kWatcherDisabled = "disabled";
inline constexpr std::string_view kWatcherPassive = "passive";

// The client network's key server for Japan. Written on every full write, so that
// a beginner's client never goes looking for one by itself.
inline constexpr std::string_view kKeyServerHost = "jp.keyserver.vrelk.net";

}  // namespace client_file
