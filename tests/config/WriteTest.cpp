// Saving: the expert and the full write, checked by the bytes they leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/FileStore.h"
#include "platform/files/TempFileName.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/CutShortSave.h"
#include "tests/support/TurnKeptElsewhere.h"
#include "tests/support/HeldLikeASave.h"

namespace {

using config_test::ClientFolder;
using test_support::TestData;

// What the windows would have done before the write button.
void ChooseRc5ThenOgr(clsVrelkConf& conf) {
  conf.SetProjectPriority("DES,CSC,RC5,OGR");
  conf.SetFrequentThresholdChecks(0);
}
void RunWizardWithDefaults(clsVrelkConf& conf) {
  conf.AutoSetWorkunitThreshold(5, 400, 5);  // RC5 152, OGR 5
  conf.ChangedBufSet = true;
}

struct WriteCase {
  const char* name;
  const char* before;  // fixture, or nullptr for a folder without a client file
  std::function<void(clsVrelkConf&)> edit;
  std::int32_t mode;
  const char* after;
};

TEST(WriteIniSettings, WritesItsKeysAndLeavesEveryOtherByte) {
  const WriteCase cases[] = {
      {"expert: only the order and the checks", "config/typical.ini", ChooseRc5ThenOgr, kExpertWrite,
       "config/typical.expert-rc5-then-ogr.ini"},
      {"full, permanent: thresholds 0, network keys, address", "config/typical.ini",
       [](clsVrelkConf& c) {
         c.SetId("new@example.jp");
         RunWizardWithDefaults(c);  // a permanent connection writes 0 whatever the wizard said
       },
       kFullWrite, "config/typical.full-permanent.ini"},
      {"full, dial-up before the wizard: thresholds stay", "config/typical.ini",
       [](clsVrelkConf& c) { c.SetNetwork(1); }, kFullWrite, "config/typical.full-dialup-before-wizard.ini"},
      {"full, dial-up, OGR first: OGR keeps the buffer", "config/typical.ini",
       [](clsVrelkConf& c) {
         c.SetNetwork(1);
         RunWizardWithDefaults(c);
       },
       kFullWrite, "config/typical.full-dialup-ogr-first.ini"},
      {"full, dial-up, RC5 first: RC5 keeps the buffer", "config/typical.ini",
       [](clsVrelkConf& c) {
         ChooseRc5ThenOgr(c);
         c.SetNetwork(1);
         RunWizardWithDefaults(c);
       },
       kFullWrite, "config/typical.full-dialup-rc5-first.ini"},
      {"full, dial-up, no client file yet: created, block size 0", nullptr,
       [](clsVrelkConf& c) {
         c.SetId("a@b");
         c.SetNetwork(1);
       },
       kFullWrite, "config/fresh.full-dialup.ini"},
      {"expert on an LF-only Shift_JIS file without a final newline", "config/sjis-lf.ini",
       [](clsVrelkConf& c) {
         c.SetProjectPriority("DES,CSC,RC5,OGR");
         c.SetFrequentThresholdChecks(4);
       },
       kExpertWrite, "config/sjis-lf.expert.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClientFolder client;
    if (c.before) client.PutIni(TestData(c.before));
    auto conf = client.Make();
    c.edit(*conf);
    const platform::Status report = conf->WriteIniSettings(c.mode);
    EXPECT_TRUE(report.ok()) << report.detail;
    EXPECT_EQ(client.Ini(), TestData(c.after));
  }
}

TEST(WriteIniSettings, DialUpBuffersThePreferredProjectAndTakesTheBlockSizeFromRc5) {
  struct Case {
    const char* name;
    std::vector<std::string> orders;  // chosen one after another; none: the file's OGR,RC5,DES,CSC
    std::int32_t rc5;
    std::int32_t rc5Written;
    std::int32_t ogrWritten;
    const char* blocksize;
  };
  const Case cases[] = {
      {"OGR first, RC5 result 0: block size 0", {}, 0, 0, 8, "0"},
      {"OGR first, RC5 result 100: block size stays 33, though 0 is written", {}, 100, 0, 8, "33"},
      {"RC5 first, RC5 result 0: block size 0", {"DES,CSC,RC5,OGR"}, 0, 0, 0, "0"},
      {"RC5 first, RC5 result 152: block size stays 33", {"DES,CSC,RC5,OGR"}, 152, 152, 0, "33"},
      {"equal positions (OGR 3, RC5 still 3) count as OGR first", {"DES,CSC,OGR,RC5", "DES,CSC,XYZ,OGR"},
       152, 0, 8, "33"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClientFolder client;
    client.PutIni(TestData("config/typical.ini"));
    auto conf = client.Make();
    for (const auto& order : c.orders) conf->SetProjectPriority(order);
    conf->SetNetwork(1);
    conf->SetRc5FetchWorkunitThreshold(c.rc5);
    conf->SetOgrFetchWorkunitThreshold(8);
    conf->ChangedBufSet = true;
    ASSERT_TRUE(conf->WriteIniSettings(kFullWrite).ok());
    const std::string after = client.Ini();
    EXPECT_NE(after.find(std::string("preferred-blocksize=") + c.blocksize + "\r\n"), std::string::npos) << after;
    EXPECT_NE(after.find("[rc5]\r\nfetch-workunit-threshold=" + std::to_string(c.rc5Written) + "\r\n"),
              std::string::npos) << after;
    EXPECT_NE(after.find("[ogr]\r\nfetch-workunit-threshold=" + std::to_string(c.ogrWritten) + "\r\n"),
              std::string::npos) << after;
  }
}

TEST(WriteIniSettings, ARefusedOrderFromTheFileIsWrittenBackEmpty) {
  ClientFolder client;
  client.PutIni("[misc]\r\nproject-priority=OGR,RC5\r\n");
  auto conf = client.Make();
  ASSERT_TRUE(conf->WriteIniSettings(kExpertWrite).ok());
  EXPECT_EQ(client.Ini(), "[misc]\r\nproject-priority=\r\n[buffers]\r\nfrequent-threshold-checks=0\r\n");
}

TEST(WriteIniSettings, AJapaneseAddressIsStoredInShiftJis) {
  ClientFolder client;
  client.PutIni("[parameters]\r\nid=old@example.jp\r\n");
  auto conf = client.Make();
  conf->SetId("ゆーざソ@例え.jp");
  ASSERT_TRUE(conf->WriteIniSettings(kFullWrite).ok());
  const std::string expected = "[parameters]\r\nid=\x82\xe4\x81\x5b\x82\xb4\x83\x5c@\x97\xe1\x82\xa6.jp\r\n";
  EXPECT_EQ(client.Ini().substr(0, expected.size()), expected);
}

// Every line the write does not own stays byte for byte, and so does an
// address the user did not change; a new one is stored exactly.
TEST(WriteIniSettings, UnicodeFilesKeepTheirTextAndEncoding) {
  struct Case {
    const char* edit;
    std::function<void(clsVrelkConf&)> change;
    std::int32_t mode;
  };
  const Case edits[] = {
      {"full", [](clsVrelkConf&) {}, kFullWrite},
      {"expert", ChooseRc5ThenOgr, kExpertWrite},
      {"full-new-id", [](clsVrelkConf& c) { c.SetId("새-ñ-🎉@example.kr"); }, kFullWrite},
  };
  for (const char* encoding : {"utf8", "utf16le", "utf16be"}) {
    for (const auto& e : edits) {
      const std::string before = std::string("config/unicode-") + encoding + ".ini";
      const std::string after = std::string("config/unicode-") + encoding + "." + e.edit + ".ini";
      SCOPED_TRACE(after);
      ClientFolder client;
      client.PutIni(TestData(before));
      auto conf = client.Make();
      e.change(*conf);
      const platform::Status report = conf->WriteIniSettings(e.mode);
      EXPECT_TRUE(report.ok()) << report.detail;
      EXPECT_EQ(client.Ini(), TestData(after));
      EXPECT_EQ(client.Make()->Id(), conf->Id());
    }
  }
}

struct RefusalCase {
  const char* name;
  std::string id;
  platform::FailureCause cause;
};

TEST(WriteIniSettings, TextThatCannotBeStoredExactlyIsRefusedAndTheFileKept) {
  const RefusalCase cases[] = {
      {"a character outside code page 932", "caf\xc3\xa9\xf0\x9f\x98\x80@example.jp", platform::FailureCause::NotRepresentable},
      {"a line break would inject a key", "a@b\r\nkeyserver=evil", platform::FailureCause::LineBreakInText},
      {"a lone LF", "a@b\nx", platform::FailureCause::LineBreakInText},
      {"a NUL would cut the value", std::string("a@b\0x", 5), platform::FailureCause::LineBreakInText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClientFolder client;
    const std::string before = TestData("config/typical.ini");
    client.PutIni(before);
    auto conf = client.Make();
    conf->SetId(c.id);
    const platform::Status report = conf->WriteIniSettings(kFullWrite);
    EXPECT_EQ(report.cause, c.cause);
    EXPECT_EQ(report.detail, "id");
    EXPECT_EQ(client.Ini(), before) << "not even the keys before the address may be written";
  }
}

// A lookup that finds the client file whatever lies at its path, as the real one
// does for a file that another program holds exclusively.
class LookupFindingEverything : public platform::DirectoryLookup {
 public:
  std::string Dir(const std::string&) const override { return "vrelk.ini"; }
};

// Both kinds of write refused for the start's cause, the file left as it is.
void ExpectEveryWriteRefused(clsVrelkConf& conf, const ClientFolder& client, const std::string& before,
                             platform::FailureCause cause = platform::FailureCause::UnreadableAtStart) {
  for (const std::int32_t mode : {kFullWrite, kExpertWrite}) {
    const platform::Status report = conf.WriteIniSettings(mode);
    EXPECT_EQ(report.cause, cause);
    EXPECT_EQ(client.Ini(), before);
  }
}

TEST(WriteIniSettings, AFileUnreadableAtStartIsNeverWrittenOverLater) {
  ClientFolder client;
  std::filesystem::create_directory(client.folder() / "vrelk.ini");  // cannot be read as a file
  auto app = platform::MakeApplicationAt(client.folder().programPath(), "rozazidi-config-test");
  clsVrelkConf conf(*app, LookupFindingEverything());
  std::filesystem::remove(client.folder() / "vrelk.ini");
  const std::string before = TestData("config/typical.ini");
  client.PutIni(before);  // readable again by the time of the write
  conf.SetId("new@example.jp");
  ExpectEveryWriteRefused(conf, client, before);
}

// A start-up load that recovery could not run for (a rollback copy of ours
// that another save holds, as a copy of an older program without turns would)
// names that copy: every later write is refused, also once the copy is let go.
TEST(WriteIniSettings, AStartWhoseRecoveryWasRefusedIsNeverWrittenOverLater) {
  ClientFolder client;
  const std::string before = TestData("config/typical.ini");
  client.PutIni(before);
  const std::string rollback = platform::temp_name::Rollback("vrelk.ini");
  client.PutIni("not whole", rollback);
  std::unique_ptr<clsVrelkConf> conf;
  {
    test_support::HeldLikeASave holder(client.folder() / rollback);
    ASSERT_TRUE(holder.held());
    conf = client.Make();
  }
  EXPECT_EQ(conf->LoadStatus().cause, platform::FailureCause::RollbackUnreadableAtStart);
  EXPECT_EQ(conf->LoadStatus().file, (client.folder() / rollback).string());
  EXPECT_FALSE(conf->LoadStatus().detail.empty());
  conf->SetId("new@example.jp");
  ExpectEveryWriteRefused(*conf, client, before, platform::FailureCause::RollbackUnreadableAtStart);
}

// Another copy of the program keeping its turn at the file all through the
// start (stuck in another session): the start gives up waiting, takes the
// beginner values and refuses every write, also once that copy let go.
TEST(WriteIniSettings, AStartBehindACopyKeepingItsTurnIsNeverWrittenOverLater) {
  ClientFolder client;
  const std::string before = TestData("config/typical.ini");
  client.PutIni(before);
  std::unique_ptr<clsVrelkConf> conf;
  {
    test_support::TurnKeptElsewhere stuck(client.folder().programPath() + "\\vrelk.ini");
    ASSERT_TRUE(stuck.taken());
    conf = client.Make();
  }
  EXPECT_EQ(conf->LoadStatus().cause, platform::FailureCause::BusyAtStart);
  EXPECT_EQ(conf->Id(), "");
  EXPECT_EQ(conf->ProjectPriority(), "DES,CSC,OGR,RC5");
  conf->SetId("new@example.jp");
  ExpectEveryWriteRefused(*conf, client, before, platform::FailureCause::BusyAtStart);
}

// No file at start; another program makes one while the window is open. The
// window never showed its values: neither write goes over them.
TEST(WriteIniSettings, AFileThatAppearedSinceTheStartIsNotWrittenOver) {
  ClientFolder client;
  auto conf = client.Make();
  const std::string theirs = TestData("config/typical.ini");
  client.PutIni(theirs);
  conf->SetId("new@example.jp");
  for (const std::int32_t mode : {kFullWrite, kExpertWrite}) {
    const platform::Status report = conf->WriteIniSettings(mode);
    EXPECT_EQ(report.cause, platform::FailureCause::AppearedSinceStart);
    EXPECT_FALSE(report.detail.empty());
    EXPECT_EQ(client.Ini(), theirs);
  }
}

// Another copy's save cut short in place after this start, then the file
// rewritten by another program: the write's own recovery keeps the old bytes
// visibly, and the write hands their name on for the user to be told.
TEST(WriteIniSettings, ACopyTheWritesRecoveryKeepsIsHandedOn) {
  ClientFolder client;
  const std::string old = TestData("config/typical.ini");
  client.PutIni(old);
  auto conf = client.Make();
  ASSERT_TRUE(test_support::SaveCutShortInPlace(client.folder() / "vrelk.ini"));
  client.PutIni("[parameters]\r\nid=since@elsewhere\r\n");
  EXPECT_TRUE(conf->KeptBySave().empty());
  ASSERT_TRUE(conf->WriteIniSettings(kExpertWrite).ok());
  ASSERT_EQ(conf->KeptBySave().size(), 1u);
  EXPECT_EQ(test_support::TakeFile(std::filesystem::u8path(conf->KeptBySave()[0])), old);
  EXPECT_NE(client.Ini().find("id=since@elsewhere"), std::string::npos) << "the file as the other program left it";
  EXPECT_NE(client.Ini().find("project-priority=OGR,RC5,DES,CSC"), std::string::npos) << "and the write's keys";
  EXPECT_TRUE(conf->KeptCopies().empty()) << "nothing was kept at the start";
}

// The file was read at start and is gone at the write (another program
// deleted it): after a second's wait the write is refused, and no file of the
// program's keys alone takes its place. Once it is back, the write goes on.
TEST(WriteIniSettings, AFileGoneSinceTheStartIsNotMadeAnew) {
  ClientFolder client;
  const std::string before = TestData("config/typical.ini");
  client.PutIni(before);
  auto conf = client.Make();
  std::filesystem::remove(client.folder() / "vrelk.ini");
  conf->SetId("new@example.jp");
  for (const std::int32_t mode : {kFullWrite, kExpertWrite}) {
    const platform::Status report = conf->WriteIniSettings(mode);
    EXPECT_EQ(report.cause, platform::FailureCause::FileVanished);
    EXPECT_FALSE(report.detail.empty());
    EXPECT_TRUE(std::filesystem::is_empty(client.folder().path()));
  }
  client.PutIni(before);
  ASSERT_TRUE(conf->WriteIniSettings(kFullWrite).ok());
  EXPECT_NE(client.Ini().find("id=new@example.jp"), std::string::npos);
}

TEST(WriteIniSettings, AMissingFolderIsReportedAndNotCreated) {
  ClientFolder client;
  auto conf = client.Make();
  conf->SetInstallPath(client.folder().programPath() + "\\gone");
  const platform::Status report = conf->WriteIniSettings(kFullWrite);
  EXPECT_EQ(report.cause, platform::FailureCause::FolderMissing);
  EXPECT_FALSE(report.detail.empty());
  EXPECT_FALSE(std::filesystem::exists(client.folder() / "gone"));
}

TEST(WriteIniSettings, AFolderWhereTheFileShouldBeIsReported) {
  ClientFolder client;
  std::filesystem::create_directory(client.folder() / "vrelk.ini");
  auto conf = client.Make();
  const platform::Status report = conf->WriteIniSettings(kExpertWrite);
  EXPECT_FALSE(report.ok());
  EXPECT_TRUE(std::filesystem::is_directory(client.folder() / "vrelk.ini"));
}

}  // namespace
