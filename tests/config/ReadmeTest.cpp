// The Japanese readme's lists of the keys each write sets, against the key
// table and against what the real writes leave in a file: the same keys, and
// the same value wherever a write's value is fixed.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "config/ClientFileWrites.h"
#include "tests/config/ConfigTestSupport.h"

namespace {

using client_file::WriteCase;
using config_test::ClientFolder;

using KeyName = std::pair<std::string, std::string>;  // section, key
using Listed = std::map<KeyName, std::string>;         // with the readme's value text

// The readme's heading of each list, as it is written there.
struct ListHeading {
  const char* heading;
  WriteCase writeCase;
};
const ListHeading kHeadings[] = {
    {"● ふつうの書き込み・常時接続のとき", WriteCase::Permanent},
    {"● ふつうの書き込み・ダイアルアップ接続のとき", WriteCase::DialUp},
    {"● ふつうの書き込み・ダイアルアップ接続で、餌やりWizardを使っていないとき", WriteCase::DialUpBeforeWizard},
    {"● 上級者の書き込み", WriteCase::Expert},
};

std::string Trimmed(const std::string& line) {
  const auto first = line.find_first_not_of(' ');
  const auto last = line.find_last_not_of(" \r");
  return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

// The lines "[section] key  value" under the heading, up to the next heading.
Listed ListUnder(const std::string& readme, const std::string& heading) {
  static const std::regex row(R"(^ +\[([a-z0-9-]+)\] +([a-z0-9-]+) +(.*)$)");
  Listed listed;
  std::istringstream lines(readme);
  std::string line;
  bool inside = false;
  while (std::getline(lines, line)) {
    const std::string text = Trimmed(line);
    if (text.rfind("●", 0) == 0 || text.rfind("■", 0) == 0) {
      inside = text == heading;
      continue;
    }
    std::smatch match;
    if (inside && std::regex_match(line, match, row)) {
      const bool fresh = listed.emplace(KeyName{match[1], match[2]}, Trimmed(match[3])).second;
      EXPECT_TRUE(fresh) << "listed twice: " << line;
    }
  }
  return listed;
}

// The text a write stores whatever the configuration holds; empty when it
// depends on the configuration.
std::string FixedText(const client_file::WrittenValue& value) {
  if (value.from == client_file::ValueFrom::Text) return std::string(value.text);
  if (value.from == client_file::ValueFrom::DialUpChecks) return std::to_string(config::kChecksForDialUp);
  return {};
}

// Every key of the file with its value (the files here have no comments).
std::map<KeyName, std::string> KeysOf(const std::string& bytes) {
  std::map<KeyName, std::string> keys;
  std::istringstream lines(bytes);
  std::string line, section;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 1 && line.front() == '[') {
      section = line.substr(1, line.size() - 2);
    } else if (const auto equals = line.find('='); equals != std::string::npos) {
      keys[{section, line.substr(0, equals)}] = line.substr(equals + 1);
    }
  }
  return keys;
}

// What the write of that case leaves in a file that held only an unrelated key,
// that unrelated key left out.
std::map<KeyName, std::string> WrittenBy(WriteCase writeCase) {
  ClientFolder client;
  client.PutIni("[other]\r\nkept=1\r\n");
  auto conf = client.Make();
  conf->SetId("a@b");
  if (writeCase == WriteCase::DialUp || writeCase == WriteCase::DialUpBeforeWizard) conf->SetNetwork(1);
  if (writeCase == WriteCase::DialUp) {
    conf->AutoSetWorkunitThreshold(5, 400, 5);
    conf->ChangedBufSet = true;
  }
  const platform::Status report =
      conf->WriteIniSettings(writeCase == WriteCase::Expert ? kExpertWrite : kFullWrite);
  EXPECT_TRUE(report.ok()) << report.detail;
  auto keys = KeysOf(client.Ini());
  EXPECT_EQ(keys.erase({"other", "kept"}), 1u);
  return keys;
}

TEST(Readme, ListsExactlyTheKeysEachWriteSetsWithTheirFixedValues) {
  const std::string readme = test_support::TestData("../../packaging/README-ja.txt.in");
  for (const ListHeading& list : kHeadings) {
    SCOPED_TRACE(list.heading);
    const Listed listed = ListUnder(readme, list.heading);
    ASSERT_FALSE(listed.empty()) << "no such list in the readme";

    std::set<KeyName> inTable;
    for (const client_file::KeyWrite& row : client_file::kKeyWrites) {
      if (!row.WrittenIn(list.writeCase)) continue;
      const KeyName name{std::string(row.key.section), std::string(row.key.name)};
      inTable.insert(name);
      const client_file::WrittenValue& value = row.In(list.writeCase);
      const auto found = listed.find(name);
      if (found == listed.end()) continue;  // reported below
      // A fixed value is the first word of the readme's text.
      const std::string fixed = FixedText(value);
      if (!fixed.empty()) {
        EXPECT_EQ(found->second.substr(0, found->second.find_first_of(" （")), fixed) << name.second;
      }
    }
    std::set<KeyName> inReadme;
    for (const auto& entry : listed) inReadme.insert(entry.first);
    EXPECT_EQ(inReadme, inTable);

    std::set<KeyName> written;
    for (const auto& entry : WrittenBy(list.writeCase)) written.insert(entry.first);
    EXPECT_EQ(inReadme, written);
  }
}

TEST(Readme, TheFixedValuesItNamesAreThoseTheWritesLeave) {
  for (const ListHeading& list : kHeadings) {
    SCOPED_TRACE(list.heading);
    const auto written = WrittenBy(list.writeCase);
    for (const client_file::KeyWrite& row : client_file::kKeyWrites) {
      const std::string fixed = FixedText(row.In(list.writeCase));
      if (fixed.empty()) continue;
      const auto found = written.find({std::string(row.key.section), std::string(row.key.name)});
      ASSERT_NE(found, written.end()) << row.key.name;
      EXPECT_EQ(found->second, fixed) << row.key.name;
    }
  }
}

}  // namespace
