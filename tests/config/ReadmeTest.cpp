// The Japanese readme, line by line where a test can tell: its lists of the
// keys each write sets, against the key table and against what the real writes
// leave in a file (the same keys, the same fixed values, the threshold-check
// value of each project choice); its failure reasons, each with the next step
// the program's own advice gives; and every text of the windows it quotes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config/ClientChoices.h"
#include "config/ClientFileWrites.h"
#include "tests/config/ConfigTestSupport.h"
#include "ui/Messages.h"
#include "ui/frmBufSetLayout.h"
#include "ui/frmMainLayout.h"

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

std::string Readme() { return test_support::TestData("../../packaging/README-ja.txt.in"); }

// Where the value of a one-project choice differs from that of a two-project
// one, the readme names both: "4（「一途に」のとき）か 0（「本命」「義理」のとき）".
TEST(Readme, TheThresholdChecksOfEachProjectChoiceAreTheWritesOwn) {
  static const std::regex choices(R"(^(-?[0-9]+)（「一途に」のとき）か (-?[0-9]+)（「本命」「義理」のとき）$)");
  for (const ListHeading& list : {kHeadings[0], kHeadings[3]}) {
    SCOPED_TRACE(list.heading);
    const Listed listed = ListUnder(Readme(), list.heading);
    const auto found = listed.find({"buffers", "frequent-threshold-checks"});
    ASSERT_NE(found, listed.end());
    std::smatch match;
    ASSERT_TRUE(std::regex_match(found->second, match, choices)) << found->second;
    EXPECT_EQ(std::stoi(match[1]), config::ChecksForProjectChoice(true)) << "「一途に」";
    EXPECT_EQ(std::stoi(match[2]), config::ChecksForProjectChoice(false)) << "「本命」「義理」";
  }
}

std::string WithoutLineBreaks(std::string text) {
  for (std::string::size_type at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 2);
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The reason of a failure as the readme writes it: the program's line without
// its closing "にゅ。" (or "だにゅ。").
std::string ReasonInReadme(platform::FailureCause cause) {
  std::string reason = WithoutLineBreaks(std::string(ui::messages::WriteFailureReason(cause)));
  for (const std::string end : {"だにゅ。", "にゅ。"}) {
    if (EndsWith(reason, end)) return reason.substr(0, reason.size() - end.size());
  }
  return reason;
}

const platform::FailureCause kCauses[] = {
    platform::FailureCause::UnreadableAtStart, platform::FailureCause::RollbackUnreadableAtStart,
    platform::FailureCause::BusyAtStart,       platform::FailureCause::AppearedSinceStart,
    platform::FailureCause::Unreadable,
    platform::FailureCause::RollbackUnreadable, platform::FailureCause::ReadOnly,
    platform::FailureCause::AccessDenied,      platform::FailureCause::InUse,
    platform::FailureCause::FileVanished,      platform::FailureCause::ChangedMeanwhile,
    platform::FailureCause::NameTaken,         platform::FailureCause::OldFileSetAside,
    platform::FailureCause::FolderRefusesNewFiles, platform::FailureCause::FolderMissing,
    platform::FailureCause::DiskFull,          platform::FailureCause::NotRepresentable,
    platform::FailureCause::LineBreakInText,   platform::FailureCause::Other,
};

// The readme's list of reasons under "■「書き込めなかったにゅ」と出たら": each
// "・reason" line (several may share one "→" action) is a reason of the
// program, and the action ends in the step the program's advice ends in:
// pressing the write button again, or starting the program again.
TEST(Readme, EachFailureReasonItListsEndsInTheStepTheProgramAdvises) {
  std::istringstream lines(Readme());
  std::string line;
  bool inside = false;
  std::vector<platform::FailureCause> pending;  // reasons waiting for their action
  std::string action;
  int listed = 0;
  const auto check = [&] {
    for (platform::FailureCause cause : pending) {
      const std::string advice(ui::messages::WriteFailureAdvice(cause));
      SCOPED_TRACE(ReasonInReadme(cause));
      for (const std::string step : {"もう一度「設定書込」を押す", "起動し直す"}) {
        EXPECT_EQ(action.find(step) != std::string::npos, advice.find(step) != std::string::npos)
            << step << "\nreadme: " << action << "\nprogram: " << advice;
      }
    }
    pending.clear();
    action.clear();
  };
  while (std::getline(lines, line)) {
    const std::string text = Trimmed(line);
    if (text.rfind("■", 0) == 0) {
      check();
      inside = text == "■「書き込めなかったにゅ」と出たら";
      continue;
    }
    if (!inside) continue;
    if (text.rfind("・", 0) == 0) {
      if (!action.empty()) check();
      const std::string reason = text.substr(std::string("・").size());
      const auto cause = std::find_if(std::begin(kCauses), std::end(kCauses),
                                      [&](platform::FailureCause c) { return ReasonInReadme(c) == reason; });
      EXPECT_NE(cause, std::end(kCauses)) << "no such reason in the program: " << reason;
      if (cause != std::end(kCauses)) pending.push_back(*cause), ++listed;
    } else if (!pending.empty() && !text.empty()) {
      action += text;
    }
  }
  check();
  EXPECT_GE(listed, 8) << "the list of reasons is missing or cut short";
}

// Every text the windows show: message texts and titles, captions (access keys
// and their marks left out, as the readme writes them), tool tips.
std::vector<std::string> TextsOfTheWindows() {
  namespace messages = ui::messages;
  std::vector<std::string> texts = {
      std::string(messages::kClientMissing),     std::string(messages::kClientMissingTitle),
      std::string(messages::kWrongTitle),        std::string(messages::kAddressEmpty),
      std::string(messages::kAddressWithoutAt),  messages::UnusableCharacters({"ä"}),
      std::string(messages::kNotANumber),        std::string(messages::kOnly24Hours),
      std::string(messages::kTooLarge),          std::string(messages::kExpertTitle),
      messages::ExpertQuestion(),                std::string(messages::kAbortTitle),
      messages::WizardNotRunQuestion(),          std::string(messages::kAboutTitle),
      messages::WriteSucceeded(),                std::string(messages::kWriteFailedTitle),
      std::string(messages::kUnreadableAtStartTitle), messages::UnreadableAtStart("C:\\vrelk\\vrelk.ini"),
      std::string(messages::kRollbackUnreadableAtStartTitle),
      messages::RollbackUnreadableAtStart("C:\\vrelk\\vrelk.ini.rozazidi-rollback"),
      std::string(messages::kBusyAtStartTitle), messages::BusyAtStart("C:\\vrelk\\vrelk.ini"),
      std::string(messages::kKeptCopiesTitle),   messages::KeptCopies({"C:\\vrelk\\vrelk.ini.rozazidi-saved"}),
      messages::AboutText(465, 1, 2000),         std::string(messages::kRouterTitle),
      messages::RouterText(),
  };
  for (platform::FailureCause cause : kCauses)
    texts.push_back(messages::WriteFailed("C:\\vrelk\\vrelk.ini", platform::Status::Failed(cause)));
  static const std::regex accessKey(R"(\(&[A-Z]\)|&)");
  for (const toolkit::FormSpec* layout : {&ui::frmMainLayout(), &ui::frmBufSetLayout()}) {
    texts.emplace_back(layout->caption);
    for (const toolkit::ControlSpec& c : layout->controls) {
      texts.push_back(std::regex_replace(std::string(c.caption), accessKey, ""));
      texts.emplace_back(c.toolTip);
    }
  }
  for (std::string& text : texts) text = WithoutLineBreaks(text);
  return texts;
}

// A quote 「…」 of the readme that holds "にゅ" is a text of the windows, or a
// part of one, word for word.
TEST(Readme, EveryTextOfTheWindowsItQuotesIsTheirs) {
  const std::vector<std::string> texts = TextsOfTheWindows();
  const std::string open = "「", close = "」";
  const std::string readme = Readme();
  int quotes = 0;
  // The innermost quotes: each closing mark with the last opening one before it.
  for (auto end = readme.find(close); end != std::string::npos; end = readme.find(close, end + close.size())) {
    const auto start = readme.rfind(open, end);
    if (start == std::string::npos) continue;
    const std::string quoted = readme.substr(start + open.size(), end - start - open.size());
    if (quoted.find(close) != std::string::npos || quoted.find("にゅ") == std::string::npos) continue;
    ++quotes;
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [&](const std::string& t) { return t.find(quoted) != std::string::npos; }))
        << "the windows show no 「" << quoted << "」";
  }
  EXPECT_GE(quotes, 6);
}

}  // namespace
