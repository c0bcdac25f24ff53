// The profile edge: UTF-8 in and out, refusals before anything changes, and a
// file written only by a Save that has something to store.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/profile/ProfileFile.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::FailureCause;
using platform::ProfileFile;
using test_support::PutFile;
using test_support::TakeFile;
using test_support::TempFolder;

std::string IniPath(const TempFolder& folder) { return folder.programPath() + "\\vrelk.ini"; }

TEST(ProfileFile, ReadsAndWritesUtf8ThroughShiftJis) {
  TempFolder folder;
  PutFile(folder / "vrelk.ini", "[parameters]\r\nid=\x93\xFA\x96{@example.jp\r\n[buffers]\r\nfrequent-threshold-checks=4\r\n");
  ProfileFile file = ProfileFile::Load(IniPath(folder));
  ASSERT_TRUE(file.loadStatus().ok());
  EXPECT_EQ(file.ReadText("parameters", "id", ""), "日本@example.jp");
  EXPECT_EQ(file.ReadInt("buffers", "frequent-threshold-checks", 0), 4);
  EXPECT_EQ(file.ReadText("networking", "dialup-watcher", "disabled"), "disabled");
  EXPECT_TRUE(file.Write("parameters", "id", "テスト＠例.jp").ok());
  EXPECT_EQ(file.ReadText("parameters", "id", ""), "テスト＠例.jp");
  EXPECT_TRUE(file.Save().ok());
  EXPECT_EQ(TakeFile(folder / "vrelk.ini"),
            "[parameters]\r\nid=\x83" "e\x83X\x83g\x81\x97\x97\xE1.jp\r\n[buffers]\r\nfrequent-threshold-checks=4\r\n");
}

TEST(ProfileFile, RefusedWritesChangeNothing) {
  TempFolder folder;
  const std::string original = "[a]\r\nk=old\r\n";
  PutFile(folder / "vrelk.ini", original);
  ProfileFile file = ProfileFile::Load(IniPath(folder));
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    FailureCause cause;
  };
  const Case cases[] = {
      {"a", "k", "é", FailureCause::NotRepresentable},
      {"a", "k", "〜", FailureCause::NotRepresentable},
      {"a", "😀", "v", FailureCause::NotRepresentable},
      {"a", "k", "x\r\ny=z", FailureCause::LineBreakInText},
      {"a\n", "k", "v", FailureCause::LineBreakInText},
      {"a", "k\r", "v", FailureCause::LineBreakInText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key + "=" + c.value);
    EXPECT_EQ(file.Write(c.section, c.key, c.value).cause, c.cause);
  }
  EXPECT_EQ(file.ReadText("a", "k", ""), "old");
  EXPECT_TRUE(file.Save().ok());
  EXPECT_EQ(TakeFile(folder / "vrelk.ini"), original);
}

TEST(ProfileFile, SaveWritesOnlyWhenSomethingChanged) {
  TempFolder folder;
  {
    ProfileFile missing = ProfileFile::Load(IniPath(folder));
    EXPECT_TRUE(missing.loadStatus().ok());
    EXPECT_EQ(missing.ReadText("a", "k", "d"), "d");
    EXPECT_TRUE(missing.Save().ok());
    EXPECT_FALSE(std::filesystem::exists(folder / "vrelk.ini"));
    EXPECT_TRUE(missing.Write("a", "k", "v").ok());
    EXPECT_TRUE(missing.Save().ok());
    EXPECT_EQ(TakeFile(folder / "vrelk.ini"), "[a]\r\nk=v\r\n");
  }
  // The same value again leaves the file alone, even if it changed meanwhile.
  ProfileFile same = ProfileFile::Load(IniPath(folder));
  PutFile(folder / "vrelk.ini", "changed by the client");
  EXPECT_TRUE(same.Write("a", "k", "v").ok());
  EXPECT_TRUE(same.Save().ok());
  EXPECT_EQ(TakeFile(folder / "vrelk.ini"), "changed by the client");
}

TEST(ProfileFile, UnreadableFileIsNeverWrittenOver) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "vrelk.ini");
  ProfileFile file = ProfileFile::Load(IniPath(folder));
  EXPECT_EQ(file.loadStatus().cause, FailureCause::Unreadable);
  EXPECT_EQ(file.ReadText("a", "k", "d"), "d");
  EXPECT_EQ(file.Write("a", "k", "v").cause, FailureCause::Unreadable);
  EXPECT_EQ(file.Save().cause, FailureCause::Unreadable);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "vrelk.ini"));
}

TEST(ProfileFile, ReplaceFailureIsReported) {
  TempFolder folder;
  ProfileFile file = ProfileFile::Load(folder.programPath() + "\\absent\\vrelk.ini");
  EXPECT_TRUE(file.loadStatus().ok());
  EXPECT_TRUE(file.Write("a", "k", "v").ok());
  const auto saved = file.Save();
  EXPECT_EQ(saved.cause, FailureCause::FolderMissing);
  EXPECT_FALSE(saved.detail.empty());
}

TEST(ProfileFile, UnicodeFileKeepsItsEncoding) {
  TempFolder folder;
  PutFile(folder / "vrelk.ini", "\xEF\xBB\xBF[a]\r\nk=\xE6\x97\xA5\r\n");
  ProfileFile file = ProfileFile::Load(IniPath(folder));
  EXPECT_EQ(file.ReadText("a", "k", ""), "日");
  EXPECT_TRUE(file.Write("a", "n", "本").ok());
  EXPECT_TRUE(file.Save().ok());
  EXPECT_EQ(TakeFile(folder / "vrelk.ini"), "\xEF\xBB\xBF[a]\r\nk=\xE6\x97\xA5\r\nn=\xE6\x9C\xAC\r\n");
}

}  // namespace
