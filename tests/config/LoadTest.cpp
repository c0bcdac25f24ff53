// Construction: defaults without a client file, the six keys with one.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/FileStore.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/FileBackAfterALook.h"

namespace {

using config_test::ClientFolder;

// Nothing is put in the folder first. These values are the reference for the other tests:
// ChangedBufSet true, together with 4 threshold checks, marks a start that found no client file.
TEST(Construction, WithoutAClientFileTakesBeginnerDefaults) {
  ClientFolder client;
  auto conf = client.Make();
  EXPECT_EQ(conf->InstallPath(), client.folder().programPath() + "\\");
  EXPECT_EQ(conf->ProjectPriority(), "DES,CSC,OGR,RC5");
  // The priorities are positions in the order above, counted from 0: in DES,CSC,OGR,RC5, OGR is at
  // 2 and RC5 at 3.
  EXPECT_EQ(conf->OgrPriority(), 2);
  EXPECT_EQ(conf->Rc5Priority(), 3);
  EXPECT_EQ(conf->Network(), 0);
  EXPECT_EQ(conf->FrequentThresholdChecks(), 4);
  EXPECT_EQ(conf->Rc5FetchWorkunitThreshold(), 0);
  EXPECT_EQ(conf->OgrFetchWorkunitThreshold(), 0);
  EXPECT_EQ(conf->Id(), "");
  EXPECT_TRUE(conf->ChangedBufSet);
  EXPECT_FALSE(client.HasIni()) << "loading must not create the file";
}

// The name exists but is a directory, so a bare test for existence would take it for a client
// file.
TEST(Construction, AFolderNamedLikeTheClientFileDoesNotCount) {
  ClientFolder client;
  std::filesystem::create_directory(client.folder() / "vrelk.ini");
  auto conf = client.Make();
  EXPECT_TRUE(conf->ChangedBufSet);
  // Tells the beginner defaults from an empty file, which would read 0 here.
  EXPECT_EQ(conf->FrequentThresholdChecks(), 4);
}

TEST(Construction, ReadsTheSixKeysOfTheClientFile) {
  ClientFolder client;
  client.PutIni(test_support::TestData("config/typical.ini"));
  auto conf = client.Make();
  EXPECT_FALSE(conf->ChangedBufSet);
  EXPECT_EQ(conf->Id(), "old@example.jp");
  EXPECT_EQ(conf->ProjectPriority(), "OGR,RC5,DES,CSC");
  // OGR,RC5,DES,CSC puts OGR at 0 and RC5 at 1, the reverse of their places at the end of the
  // default order.
  EXPECT_EQ(conf->OgrPriority(), 0);
  EXPECT_EQ(conf->Rc5Priority(), 1);
  EXPECT_EQ(conf->Network(), 0);
  EXPECT_EQ(conf->FrequentThresholdChecks(), 4);
  EXPECT_EQ(conf->Rc5FetchWorkunitThreshold(), 24);
  EXPECT_EQ(conf->OgrFetchWorkunitThreshold(), 0);
}

TEST(Construction, FindsTheClientFileWhateverItsLetterCase) {
  ClientFolder client;
  // Stored in capitals, so on a file system that tells case apart the exact name vrelk.ini would
  // find nothing.
  client.PutIni("[parameters]\r\nid=upper@case\r\n", "VRELK.INI");
  auto conf = client.Make();
  EXPECT_FALSE(conf->ChangedBufSet);
  EXPECT_EQ(conf->Id(), "upper@case");
}

// A crash between the two renames of a swap left the name empty and the old
// file in our backup: it is put back before the lookup, and read.
TEST(Construction, AClientFileWaitingInOurBackupIsPutBackAndRead) {
  ClientFolder client;
  // Only the backup exists; there is no vrelk.ini until the start puts it back.
  client.PutIni(test_support::TestData("config/typical.ini"), "vrelk.ini.rozazidi-0badc0de.bak");
  auto conf = client.Make();
  EXPECT_FALSE(conf->ChangedBufSet) << "taken for a folder without a client file";
  EXPECT_EQ(conf->Id(), "old@example.jp");
  // Byte for byte the old file: it was put back, not written anew from the values read.
  EXPECT_EQ(client.Ini(), test_support::TestData("config/typical.ini"));
  // The backup has become the client file again, so there is no separate copy to name.
  EXPECT_TRUE(conf->KeptCopies().empty());
  EXPECT_TRUE(conf->LoadStatus().ok());
}

// Another program deleting vrelk.ini and making it anew just as the program
// starts: the start looks again within its second of patience, and shows the
// file's values, not the beginner values a write would put over them.
TEST(Construction, AFileMissingForAMomentAtStartIsWaitedFor) {
  ClientFolder client;
  const std::string bytes = test_support::TestData("config/typical.ini");
  client.PutIni(bytes);
  test_support::FileBackAfterALook lookup(client.folder() / "vrelk.ini", bytes);
  // The start asks this lookup in place of the system's; missed() then proves that a look came
  // while the file was away, without which the test would pass for nothing.
  auto conf = client.Make(lookup);
  EXPECT_TRUE(lookup.missed()) << "the file was there at the first look: nothing shown";
  EXPECT_TRUE(conf->LoadStatus().ok()) << conf->LoadStatus().detail;
  EXPECT_EQ(conf->Id(), "old@example.jp");
  EXPECT_EQ(conf->ProjectPriority(), "OGR,RC5,DES,CSC");
  // The fixture's 24 cannot be confused with the beginner value, which is 0.
  EXPECT_EQ(conf->Rc5FetchWorkunitThreshold(), 24);
  EXPECT_FALSE(conf->ChangedBufSet) << "taken for a folder without a client file";
}

// A save in place cut short, then the file rewritten by another program: the
// start reads the file as it is now and names the kept copy of the old one.
TEST(Construction, OldContentsKeptByRecoveryAreNamed) {
  ClientFolder client;
  const std::string old = test_support::TestData("config/typical.ini");
  client.PutIni(old);
  const auto file = client.folder() / "vrelk.ini";
  // A second name for the same file. Renaming a new file over vrelk.ini would part the two names,
  // so this sets up the save in place that the test cuts short.
  std::filesystem::create_hard_link(file, client.folder() / "other-name.ini");
  // A type of its own, so that the catch below takes no other exception for the staged crash.
  struct Crash {};
  int asked = 0;
  try {
    static_cast<void>(platform::ReplaceFileAtomically(
        client.folder().programPath() + "\\vrelk.ini", [&](const platform::ByteSink& sink) {
          sink("[parameters]\r\nid=half@written\r\n");
          // The contents are asked for more than once. Throwing on the second request, after its
          // bytes went to the sink, stops the save midway; if there were no second request,
          // ADD_FAILURE would report it.
          if (++asked == 2) throw Crash{};
        }));
    ADD_FAILURE() << "the save was not cut short";
  } catch (const Crash&) {
  }
  // The file now holds neither the old contents nor the half-written ones. Putting the old ones
  // back would destroy this newer text, so they are expected in a kept copy instead.
  client.PutIni("[parameters]\r\nid=since@elsewhere\r\n");
  auto conf = client.Make();
  EXPECT_EQ(conf->Id(), "since@elsewhere");
  ASSERT_EQ(conf->KeptCopies().size(), 1u);
  // The kept copy's path is UTF-8 text; u8path reads it as such and not in the system's code page.
  EXPECT_EQ(test_support::TakeFile(std::filesystem::u8path(conf->KeptCopies()[0])), old);
  EXPECT_TRUE(conf->LoadStatus().ok());
}

// One file and the values expected from it. A null file stands for the one with the long id, which
// the loop builds. In network, 0 is a permanent connection and 1 is dial-up.
struct ReadCase {
  const char* name;
  const char* file;
  std::string id;
  const char* order;
  int network;
  int checks;
  int rc5;
  int ogr;
};

TEST(GetIniSettings, ReadRules) {
  // 150 + 11 = 161 bytes, well past 99.
  const std::string longId = std::string(150, 'x') + "@example.jp";
  std::string longKoreanId;
  // Three bytes a character in UTF-8: 40 * 3 + 11 = 131 bytes, also past 99.
  for (int i = 0; i < 40; ++i) longKoreanId += "한";
  longKoreanId += "@example.kr";
  // The leading three bytes are the UTF-8 byte order mark. The table keeps a pointer into this
  // string, so it has to live as long as the cases do.
  const std::string longKoreanFile = "\xEF\xBB\xBF[parameters]\r\nid=" + longKoreanId + "\r\n";
  const ReadCase cases[] = {
      {"empty file: every default", "", "", "DES,CSC,OGR,RC5", 0, 0, 0, 0},
      {"missing threshold checks read 0, not the default 4",
       "[buffers]\r\nother=1\r\n", "", "DES,CSC,OGR,RC5", 0, 0, 0, 0},
      {"passive is dial-up", "[networking]\r\ndialup-watcher=passive\r\n", "", "DES,CSC,OGR,RC5", 1, 0, 0, 0},
      {"an empty watcher is dial-up", "[networking]\r\ndialup-watcher=\r\n", "", "DES,CSC,OGR,RC5", 1, 0, 0, 0},
      {"only 'disabled' exactly is permanent", "[networking]\r\ndialup-watcher=Disabled\r\n", "", "DES,CSC,OGR,RC5", 1, 0, 0, 0},
      {"trimmed and quoted 'disabled' is permanent", "[NETWORKING]\r\n  Dialup-Watcher =  \"disabled\" \r\n", "", "DES,CSC,OGR,RC5", 0, 0, 0, 0},
      {"two-item order is dropped", "[misc]\r\nproject-priority=OGR,RC5\r\n", "", "", 0, 0, 0, 0},
      {"negative thresholds are dropped",
       "[rc5]\r\nfetch-workunit-threshold=-4\r\n[ogr]\r\nfetch-workunit-threshold=-1\r\n[buffers]\r\nfrequent-threshold-checks=-2\r\n",
       "", "DES,CSC,OGR,RC5", 0, 0, 0, 0},
      {"integers as the client writes them",
       "[rc5]\r\nfetch-workunit-threshold=300\r\n[ogr]\r\nfetch-workunit-threshold=12 units\r\n[buffers]\r\nfrequent-threshold-checks=0x4\r\n",
       "", "DES,CSC,OGR,RC5", 0, 4, 300, 12},
      {"an id longer than 99 bytes comes back whole", nullptr, longId, "DES,CSC,OGR,RC5", 0, 0, 0, 0},
      {"so does one of a UTF-8 file: no character cut in two", longKoreanFile.c_str(), longKoreanId,
       "DES,CSC,OGR,RC5", 0, 0, 0, 0},
      {"an id is kept with its blanks inside", "[parameters]\r\nid=a b@c\r\n", "a b@c", "DES,CSC,OGR,RC5", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so no file is left over from the one before.
    ClientFolder client;
    client.PutIni(c.file ? std::string(c.file) : "[parameters]\r\nid=" + longId + "\r\n");
    auto conf = client.Make();
    EXPECT_EQ(conf->Id(), c.id);
    EXPECT_EQ(conf->ProjectPriority(), c.order);
    EXPECT_EQ(conf->Network(), c.network);
    EXPECT_EQ(conf->FrequentThresholdChecks(), c.checks);
    EXPECT_EQ(conf->Rc5FetchWorkunitThreshold(), c.rc5);
    EXPECT_EQ(conf->OgrFetchWorkunitThreshold(), c.ogr);
    // Holds for the empty file as well: that the file exists decides this, not what it contains.
    EXPECT_FALSE(conf->ChangedBufSet);
  }
}

TEST(GetIniSettings, ShiftJisTextArrivesAsUnicode) {
  ClientFolder client;
  // "ゆーざ@例え.jp" in code page 932; 0x5C and 0x5D trail bytes included ("ソ", "表").
  client.PutIni("[parameters]\r\nid=\x82\xe4\x81\x5b\x82\xb4\x83\x5c\x95\x5c@\x97\xe1\x82\xa6.jp\r\n");
  auto conf = client.Make();
  // The program's text is UTF-8, so the expected id differs from the file in its bytes. The trail
  // bytes of ソ and 表 equal a backslash and must not be taken for one.
  EXPECT_EQ(conf->Id(), "ゆーざソ表@例え.jp");
}

TEST(GetIniSettings, UnicodeFilesKeepTheirText) {
  struct Case {
    const char* fixture;
    platform::ini::Encoding encoding;
  };
  const Case cases[] = {
      {"config/unicode-utf8.ini", platform::ini::Encoding::Utf8},
      {"config/unicode-utf16le.ini", platform::ini::Encoding::Utf16Le},
      {"config/unicode-utf16be.ini", platform::ini::Encoding::Utf16Be},
  };
  // The three fixtures have to give the same values; FileEncoding is the one expectation that
  // differs between them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    ClientFolder client;
    client.PutIni(test_support::TestData(c.fixture));
    auto conf = client.Make();
    // é, Korean and an emoji (a surrogate pair in UTF-16): none in code page 932.
    EXPECT_EQ(conf->Id(), "café-한국-😀@example.fr");
    EXPECT_EQ(conf->FileEncoding(), c.encoding);
    EXPECT_EQ(conf->ProjectPriority(), "OGR,RC5,DES,CSC");
    EXPECT_EQ(conf->FrequentThresholdChecks(), 4);
    EXPECT_EQ(conf->Rc5FetchWorkunitThreshold(), 24);
  }
  // The counterpart: a file in none of the Unicode encodings reports ANSI.
  ClientFolder ansi;
  ansi.PutIni(test_support::TestData("config/typical.ini"));
  EXPECT_EQ(ansi.Make()->FileEncoding(), platform::ini::Encoding::Ansi);
  // The temporary folder lives to the end of the full expression, so it is still there while the
  // object is made and asked.
  EXPECT_EQ(ClientFolder().Make()->FileEncoding(), platform::ini::Encoding::Ansi)
      << "a missing file is created as ANSI";
}

}  // namespace
