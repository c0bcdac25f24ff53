// The INI engine against the real private-profile functions. Each fixture is
// copied twice; the real functions work on one copy and the engine on the
// other, with the reads and writes the client configuration makes. Reads must
// agree everywhere. Files already in the system's own layout must come out
// byte for byte the same; on the others (which the system rewrites whole) both
// results must hold the same keys and values, and every line the engine did
// not write must be as it was. The suite runs under several ANSI code pages
// (the locale chooses it; ROZAZIDI_ANSI_CODE_PAGE names the one expected):
// the lead bytes of one are plain characters in another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "config/ClientFileWrites.h"
#include "platform/files/FileStore.h"
#include "platform/ini/IniDocument.h"
#include "platform/text/AnsiCodePage.h"
#include "tests/support/SystemProfile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UntouchedLines.h"

namespace {

namespace fs = std::filesystem;
using platform::ini::IniDocument;
using test_support::AnsiPath;
using test_support::ExpectUntouchedLinesKept;
using test_support::PutFile;
using test_support::SystemProfile;
using test_support::TakeFile;
using test_support::TempFolder;
using test_support::WrittenKey;

// A sample value for each kind of value the client configuration writes: a
// Shift_JIS address whose trail bytes include 0x5C, and a buffer for OGR.
std::string SampleValue(const client_file::WrittenValue& value) {
  using client_file::ValueFrom;
  switch (value.from) {
    case ValueFrom::ProjectPriority:
      return "DES,CSC,OGR,RC5";
    case ValueFrom::ThresholdChecks:
      return "4";
    case ValueFrom::DialUpChecks:
      return std::to_string(config::kChecksForDialUp);
    case ValueFrom::Id:
      return "\x83\\\x83t\x83g\x95\\\x8E\xA6@\x97\xE1.jp";
    case ValueFrom::Rc5Buffer:
      return "0";
    case ValueFrom::OgrBuffer:
      return "48";
    case ValueFrom::Rc5BlockSize:
      return std::string(client_file::kNoRc5BlockSize);
    case ValueFrom::NotWritten:
    case ValueFrom::Text:
      break;
  }
  return std::string(value.text);
}

// A full dial-up write of the client configuration: the keys of its table, in
// its order.
std::vector<WrittenKey> FullDialUpWrite() {
  std::vector<WrittenKey> writes;
  for (const client_file::KeyWrite& row : client_file::kKeyWrites) {
    const auto& value = row.In(client_file::WriteCase::DialUp);
    if (value.from == client_file::ValueFrom::NotWritten) continue;
    writes.push_back({std::string(row.key.section), std::string(row.key.name), SampleValue(value)});
  }
  return writes;
}

const std::vector<WrittenKey> kWrites = FullDialUpWrite();

struct Read {
  const char* section;
  const char* key;
  const char* defaultValue;
};

// The client configuration's reads, and some of what is not there.
const Read kReads[] = {
    {"parameters", "id", ""},
    {"misc", "project-priority", "DES,CSC,OGR,RC5"},
    {"networking", "dialup-watcher", "disabled"},
    {"rc5", "fetch-workunit-threshold", "0"},
    {"ogr", "fetch-workunit-threshold", "0"},
    {"buffers", "frequent-threshold-checks", "0"},
    {"parameters", "absent-key", "  default  "},
    {"absent-section", "id", "\"quoted\""},
    {"", "id", "none"},
};

// The system's section names, once each, with the unnamed section before them.
std::vector<std::string> SectionNames(const SystemProfile& real) {
  std::vector<std::string> names = real.SectionNames();
  names.push_back("");
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Every section and key the system sees, with the values it reads.
std::map<std::string, std::string> Contents(const SystemProfile& real) {
  std::map<std::string, std::string> contents;
  for (const auto& section : SectionNames(real)) {
    for (const auto& key : real.KeyNames(section)) {
      contents.emplace(section + "\n" + key, real.Text(section, key.c_str(), "\x01"));
    }
  }
  return contents;
}

void CompareReads(const SystemProfile& real, const IniDocument& ours) {
  for (const auto& read : kReads) {
    SCOPED_TRACE(std::string("read [") + read.section + "] " + read.key);
    EXPECT_EQ(ours.GetString(read.section, read.key, read.defaultValue),
              real.Text(read.section, read.key, read.defaultValue));
    EXPECT_EQ(ours.GetInt(read.section, read.key, -7), real.Int(read.section, read.key, -7));
  }
  for (const auto& section : SectionNames(real)) {
    for (const auto& key : real.KeyNames(section)) {
      SCOPED_TRACE("key [" + section + "] " + key);
      EXPECT_EQ(ours.GetString(section, key, "\x01"), real.Text(section, key.c_str(), "\x01"));
      EXPECT_EQ(ours.GetInt(section, key, -7), real.Int(section, key, -7));
    }
  }
}

void RunDifferential(const std::string& name, const std::string* original) {
  SCOPED_TRACE(name);
  TempFolder folder;
  const fs::path realPath = folder / "real.ini";
  const fs::path oursPath = folder / "ours.ini";
  if (original != nullptr) {
    PutFile(realPath, *original);
    PutFile(oursPath, *original);
  }
  const SystemProfile real(AnsiPath(realPath));
  IniDocument ours(original != nullptr ? *original : std::string());
  CompareReads(real, ours);

  for (const auto& write : kWrites) {
    real.Write(write.section, write.key, write.value);
    ours.WriteString(write.section, write.key, write.value);
  }
  real.Flush();
  const auto replaced = platform::ReplaceFileAtomically(AnsiPath(oursPath), ours.Serialize());
  ASSERT_TRUE(replaced.ok()) << replaced.detail;
  CompareReads(real, ours);

  const std::string realBytes = TakeFile(realPath);
  const std::string oursBytes = TakeFile(oursPath);
  // A file in the system's layout must also be text the code page at hand
  // holds as it is: the system rewrites every character it does not.
  const bool inSystemLayout =
      original == nullptr || (name.rfind("wine-layout", 0) == 0 &&
                              platform::AnsiAsSystemConverts(*original) == *original);
  if (inSystemLayout) {
    std::printf("%s: compared byte for byte\n", name.c_str());
    EXPECT_EQ(oursBytes, realBytes);
  } else {
    const SystemProfile rereadOurs(AnsiPath(oursPath));
    EXPECT_EQ(Contents(rereadOurs), Contents(real));
    ExpectUntouchedLinesKept(*original, oursBytes, kWrites);
  }
}

// Without the locale the suite would quietly test code page 932 again.
TEST(ProfileDifferential, RunsUnderTheExpectedCodePage) {
  const char* expected = std::getenv("ROZAZIDI_ANSI_CODE_PAGE");
  EXPECT_EQ(platform::AnsiCodePageNumber(),
            expected != nullptr ? std::strtoul(expected, nullptr, 10) : 932u);
}

TEST(ProfileDifferential, FixturesAgreeWithTheSystem) {
  std::vector<fs::path> fixtures;
  for (const auto& entry :
       fs::directory_iterator(test_support::TestDataFolder() / "platform" / "differential")) {
    fixtures.push_back(entry.path());
  }
  ASSERT_FALSE(fixtures.empty());
  std::sort(fixtures.begin(), fixtures.end());
  for (const auto& fixture : fixtures) {
    const std::string bytes = TakeFile(fixture);
    RunDifferential(fixture.filename().string(), &bytes);
  }
}

TEST(ProfileDifferential, MissingFileIsCreatedAlike) { RunDifferential("missing file", nullptr); }

}  // namespace
