// Random client files and operation sequences through the INI engine and
// through the system's private-profile functions in the same process. Every
// read must agree. After the writes, a file made in the system's own layout
// must come out byte for byte the same; any other file (which the system
// rewrites whole) must hold the same keys and values when the system reads
// both results, and every line the engine did not write must be as it was.
// ROZAZIDI_SCALE_CASES (default 300) and ROZAZIDI_SCALE_SEED (default 1) choose
// the cases; a failure names the seed of its case. The suite also runs under
// other ANSI code pages (ROZAZIDI_ANSI_CODE_PAGE names the one expected).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/files/FileStore.h"
#include "platform/ini/IniDocument.h"
#include "platform/ini/IniText.h"
#include "platform/text/AnsiCodePage.h"
#include "tests/scale/RandomIni.h"
#include "tests/support/LinesOf.h"
#include "tests/support/SystemProfile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UntouchedLines.h"

namespace {

namespace fs = std::filesystem;
namespace text = platform::ini::text;
using platform::ini::IniDocument;
using scale::Operation;
using test_support::AnsiPath;
using test_support::LinesOf;
using test_support::SystemProfile;

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

// A name with ASCII case folded, trail bytes of the ANSI code page left alone.
std::string Folded(std::string_view name) {
  return text::FoldName(name, platform::AnsiLeadBytes());
}

// Every section and key the system sees, with the value it reads.
std::map<std::string, std::string> Contents(const SystemProfile& profile) {
  std::set<std::string> sections;
  for (auto& name : profile.SectionNames()) sections.insert(Folded(name));
  sections.insert("");
  std::map<std::string, std::string> contents;
  for (const auto& section : sections) {
    for (const auto& key : profile.KeyNames(section)) {
      contents.emplace(section + "\n" + Folded(key),
                       profile.Text(section, key.c_str(), "\x01"));
    }
  }
  return contents;
}

// The writes among the operations, for the check of the lines they left alone.
std::vector<test_support::WrittenKey> WritesOf(const std::vector<Operation>& operations) {
  std::vector<test_support::WrittenKey> writes;
  for (const Operation& op : operations) {
    if (op.kind == Operation::Kind::Write) writes.push_back({op.section, op.key, op.value});
  }
  return writes;
}

// The system's output with one artefact of Wine's undone: a section it creates
// after earlier writes keeps the trailing blanks of the name it was given
// ("[sec  ]") and of the value ("k=v  "), which every read trims again. Files
// in the system's layout have no such blanks of their own.
std::string WithoutTrailingBlanks(const std::string& bytes) {
  std::string out;
  for (const std::string& line : LinesOf(bytes)) {
    const std::size_t end = line.find_first_of("\r\n");
    std::string content = line.substr(0, end);
    const std::string lineEnd = end == std::string::npos ? "" : line.substr(end);
    content.erase(content.find_last_not_of(" \t") + 1);
    if (content.size() > 1 && content.front() == '[' && content.back() == ']') {
      content = "[" + std::string(text::TrimEnd(content.substr(1, content.size() - 2))) + "]";
    }
    out += content + lineEnd;
  }
  return out;
}

void RunCase(std::uint64_t seed, int& byteIdentical) {
  const scale::Case made = scale::MakeCase(seed);
  test_support::TempFolder folder;
  const fs::path systemPath = folder / "system.ini";
  const fs::path oursPath = folder / "ours.ini";
  test_support::PutFile(systemPath, made.file);
  test_support::PutFile(oursPath, made.file);
  const SystemProfile system(AnsiPath(systemPath));
  IniDocument ours(made.file);

  for (std::size_t i = 0; i < made.operations.size(); ++i) {
    const Operation& op = made.operations[i];
    SCOPED_TRACE("operation " + std::to_string(i) + " [" + op.section + "] " + op.key);
    switch (op.kind) {
      case Operation::Kind::ReadText:
        ASSERT_EQ(ours.GetString(op.section, op.key, op.value),
                  system.Text(op.section, op.key.c_str(), op.value.c_str()));
        break;
      case Operation::Kind::ReadInt:
        ASSERT_EQ(ours.GetInt(op.section, op.key, -7), system.Int(op.section, op.key, -7));
        break;
      case Operation::Kind::Write:
        system.Write(op.section, op.key, op.value);
        ours.WriteString(op.section, op.key, op.value);
        break;
    }
  }
  system.Flush();
  const auto saved = platform::ReplaceFileAtomically(AnsiPath(oursPath), ours.Serialize());
  ASSERT_TRUE(saved.ok()) << saved.detail;

  const std::string systemBytes = test_support::TakeFile(systemPath);
  const std::string oursBytes = test_support::TakeFile(oursPath);
  // The system rewrites every character its code page does not hold as it is
  // (an invalid pair under code pages 936, 949 and 950): such a file is not in
  // its layout.
  if (made.systemLayout && platform::AnsiAsSystemConverts(made.file) == made.file) {
    ASSERT_EQ(oursBytes, WithoutTrailingBlanks(systemBytes));
    ++byteIdentical;
    return;
  }
  const SystemProfile rereadOurs(AnsiPath(oursPath));
  EXPECT_EQ(Contents(rereadOurs), Contents(system));
  test_support::ExpectUntouchedLinesKept(made.file, oursBytes, WritesOf(made.operations));
}

// Enough cases that files in the system's layout cannot all be missing by chance.
constexpr std::uint64_t kCasesForLayoutCheck = 50;

// The runs under other code pages name the one their locale must give.
TEST(ScaleDifferential, RunsUnderTheExpectedCodePage) {
  EXPECT_EQ(platform::AnsiCodePageNumber(), EnvNumber("ROZAZIDI_ANSI_CODE_PAGE", 932));
}

TEST(ScaleDifferential, RandomFilesAgreeWithTheSystem) {
  const std::uint64_t cases = EnvNumber("ROZAZIDI_SCALE_CASES", 300);
  const std::uint64_t first = EnvNumber("ROZAZIDI_SCALE_SEED", 1);
  int byteIdentical = 0;
  for (std::uint64_t seed = first; seed < first + cases; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RunCase(seed, byteIdentical);
    if (HasFailure()) break;  // one case at a time is enough to read
  }
  std::printf("%llu cases from seed %llu, %d compared byte for byte\n",
              static_cast<unsigned long long>(cases), static_cast<unsigned long long>(first),
              byteIdentical);
  // About a third of the files come in the system's own layout (fewer under a
  // code page that rewrites many of their characters: 9 of the first 300 under
  // 949); with this many cases none would mean that the generator no longer
  // makes them, and the strictest comparison would silently stop running.
  if (!HasFailure() && cases >= kCasesForLayoutCheck) {
    EXPECT_GT(byteIdentical, 0) << "no file was in the system's layout";
  }
}

}  // namespace
