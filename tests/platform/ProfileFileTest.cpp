// The profile edge: UTF-8 in and out, refusals before anything changes, and a
// file written only by a Save that has something to store.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

TEST(ProfileFile, WhatAFileCanHoldFollowsItsEncoding) {
  using platform::CanHoldText;
  using platform::ini::Encoding;
  struct Case {
    std::string text;
    bool ansi;
    bool unicode;  // UTF-8 and UTF-16 alike
  };
  const Case cases[] = {
      {"old@example.jp", true, true},
      {"日本@例え.jp", true, true},
      {"café@example.fr", false, true},
      {"한국@example.kr", false, true},
      {"😀@example.jp", false, true},
      {"", true, true},
      {"a@b\r\nkeyserver=evil", false, false},
      {"a@b\n", false, false},
      {std::string("a@b\0x", 5), false, false},
      {"caf\xE9@example.fr", false, false},   // no UTF-8
      {"\xED\xA0\xBD@example.jp", false, false},  // a surrogate alone is no character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CanHoldText(c.text, Encoding::Ansi), c.ansi);
    for (const Encoding encoding : {Encoding::Utf8, Encoding::Utf16Le, Encoding::Utf16Be}) {
      EXPECT_EQ(CanHoldText(c.text, encoding), c.unicode);
    }
  }
}

// A UTF-8 or UTF-16 file takes names and values outside the code page, and
// refuses only what it would not read back as written.
TEST(ProfileFile, UnicodeFilesTakeAnyTextTheyReadBack) {
  struct Case {
    const char* name;
    std::string file;
  };
  const Case files[] = {
      {"UTF-8", "\xEF\xBB\xBF[a]\r\nk=1\r\n"},
      {"UTF-16 LE", std::string("\xFF\xFE[\0a\0]\0\r\0\n\0k\0=\0" "1\0\r\0\n\0", 22)},
      {"UTF-16 BE", std::string("\xFE\xFF\0[\0a\0]\0\r\0\n\0k\0=\0" "1\0\r\0\n", 22)},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    TempFolder folder;
    PutFile(folder / "vrelk.ini", f.file);
    ProfileFile file = ProfileFile::Load(IniPath(folder));
    EXPECT_TRUE(file.Write("한국", "😀", "café").ok());
    EXPECT_EQ(file.ReadText("한국", "😀", "d"), "café");
    EXPECT_TRUE(file.Write("a", "k", "é 한 😀").ok());
    EXPECT_EQ(file.Write("a", "k", "x\ny").cause, FailureCause::LineBreakInText);
    // Bytes that are no UTF-8 stay as they are in a UTF-8 file; UTF-16 has no units for them.
    const bool utf8 = file.encoding() == platform::ini::Encoding::Utf8;
    EXPECT_EQ(file.Write("a", "raw", "\xFF").ok(), utf8);
    if (!utf8) {
      EXPECT_EQ(file.Write("a", "raw", "\xFF").cause, FailureCause::NotRepresentable);
    }
    EXPECT_TRUE(file.Save().ok());
    const ProfileFile again = ProfileFile::Load(IniPath(folder));
    EXPECT_EQ(again.encoding(), file.encoding());
    EXPECT_EQ(again.ReadText("한국", "😀", "d"), "café");
    EXPECT_EQ(again.ReadText("A", "K", "d"), "é 한 😀");
    EXPECT_EQ(again.ReadInt("a", "k", 7), 0);
    EXPECT_EQ(again.ReadText("a", "raw", "d"), utf8 ? "\xFF" : "d");
  }
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// The names in the folder: nothing of ours may be left beside the file.
std::vector<std::string> NamesIn(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each row alone, then each row of a file there at start with a hard link.
template <typename Row, std::size_t N>
std::vector<std::pair<bool, Row>> WithAndWithoutLink(const Row (&rows)[N]) {
  std::vector<std::pair<bool, Row>> runs;
  for (const Row& row : rows) runs.emplace_back(false, row);
  for (const Row& row : rows) {
    if (row.fileAtStart) runs.emplace_back(true, row);
  }
  return runs;
}

// Another program writing vrelk.ini between the save's read and its swap, as
// an editor, a sync tool or the client would: the save reads the file again
// and makes its change on what that program left, or refuses; nothing either
// wrote is lost.
TEST(ProfileFileUpdate, AnotherWriterBetweenTheReadAndTheSwap) {
  const std::string kBefore = "[a]\r\nk=old\r\n";
  const std::string kTheirs = "[a]\r\nk=old\r\ntheirs=1\r\n";
  struct Row {
    const char* name;
    bool fileAtStart;
    // What the other program does on the given edit of ours (0 for the first).
    std::function<void(const fs::path& file, int edit)> otherWriter;
    FailureCause cause;
    const char* after;  // nullptr: no file
    int edits;          // how often the save made its change
  };
  const Row rows[] = {
      {"delete, then create", true,
       [&](const fs::path& file, int edit) {
         if (edit > 0) return;
         fs::remove(file);
         PutFile(file, kTheirs);
       },
       FailureCause::None, "[a]\r\nk=new\r\ntheirs=1\r\n", 2},
      {"rewrite in place", true,
       [&](const fs::path& file, int edit) {
         if (edit == 0) PutFile(file, kTheirs);
       },
       FailureCause::None, "[a]\r\nk=new\r\ntheirs=1\r\n", 2},
      {"rename over", true,
       [&](const fs::path& file, int edit) {
         if (edit > 0) return;
         PutFile(file.string() + ".sync-tmp", kTheirs);
         fs::rename(file.string() + ".sync-tmp", file);
       },
       FailureCause::None, "[a]\r\nk=new\r\ntheirs=1\r\n", 2},
      // Its values were never shown: the program's keys do not go over them.
      {"create where there was none", false,
       [&](const fs::path& file, int edit) {
         if (edit == 0) PutFile(file, kTheirs);
       },
       FailureCause::AppearedSinceStart, kTheirs.c_str(), 1},
      {"delete for good", true,
       [&](const fs::path& file, int edit) {
         if (edit == 0) fs::remove(file);
       },
       FailureCause::FileVanished, nullptr, 1},
      {"rewrite at every attempt", true,
       [&](const fs::path& file, int edit) {
         PutFile(file, kTheirs + "n=" + std::to_string(edit) + "\r\n");
       },
       FailureCause::ChangedMeanwhile, "[a]\r\nk=old\r\ntheirs=1\r\nn=3\r\n",
       ProfileFile::kRereads + 1},
  };
  // Each also with a second name of the file (a hard link): saved in place.
  for (const auto& [linked, row] : WithAndWithoutLink(rows)) {
    SCOPED_TRACE(std::string(row.name) + (linked ? ", hard link" : ""));
    TempFolder folder;
    const fs::path file = folder / "vrelk.ini";
    if (row.fileAtStart) PutFile(file, kBefore);
    std::vector<std::string> names;
    if (linked) {
      fs::create_hard_link(file, folder / "second-name.ini");
      names.push_back("second-name.ini");
    }
    int edits = 0;
    std::vector<std::string> kept;
    const platform::Status saved = ProfileFile::Update(
        IniPath(folder), row.fileAtStart,
        [&](ProfileFile& loaded) {
          row.otherWriter(file, edits++);
          return loaded.Write("a", "k", "new");
        },
        kept);
    EXPECT_TRUE(kept.empty());
    EXPECT_EQ(saved.cause, row.cause) << saved.detail;
    EXPECT_EQ(saved.ok(), saved.detail.empty()) << saved.detail;
    EXPECT_EQ(edits, row.edits);
    if (row.after == nullptr) {
      EXPECT_FALSE(fs::exists(file));
    } else {
      EXPECT_EQ(TakeFile(file), row.after);
      names.push_back("vrelk.ini");
    }
    EXPECT_EQ(NamesIn(folder), names);
  }
}

// A file that was there when the program started and is gone at the save is
// waited for (about a second) and then refused: a file of our keys alone is
// never made in its place. One that was never there is made.
TEST(ProfileFileUpdate, AFileThatWasThereIsNeverMadeAnew) {
  for (const bool wasThere : {true, false}) {
    SCOPED_TRACE(wasThere ? "there at start" : "never there");
    TempFolder folder;
    std::vector<std::string> kept;
    const platform::Status saved = ProfileFile::Update(
        IniPath(folder), wasThere, [](ProfileFile& file) { return file.Write("a", "k", "new"); }, kept);
    if (wasThere) {
      EXPECT_EQ(saved.cause, FailureCause::FileVanished);
      EXPECT_FALSE(saved.detail.empty());
      EXPECT_TRUE(NamesIn(folder).empty());
    } else {
      EXPECT_TRUE(saved.ok()) << saved.detail;
      EXPECT_EQ(TakeFile(folder / "vrelk.ini"), "[a]\r\nk=new\r\n");
    }
  }
}

// Another program replacing the file by deleting it and making it anew, slowly:
// the save that finds no file waits, and makes its change on the new one.
TEST(ProfileFileUpdate, AFileMissingForAMomentIsWaitedFor) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  PutFile(file, "[a]\r\nk=old\r\n");
  std::thread otherWriter;
  int edits = 0;
  std::vector<std::string> kept;
  const platform::Status saved = ProfileFile::Update(
      IniPath(folder), true,
      [&](ProfileFile& loaded) {
        if (edits++ == 0) {
          fs::remove(file);
          otherWriter = std::thread([&] {
            // Slower than a rename: a program that writes its file anew.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            PutFile(file.string() + ".new", "[a]\r\nk=old\r\ntheirs=1\r\n");
            fs::rename(file.string() + ".new", file);
          });
        }
        return loaded.Write("a", "k", "new");
      },
      kept);
  otherWriter.join();
  EXPECT_TRUE(saved.ok()) << saved.detail;
  EXPECT_EQ(edits, 2);
  EXPECT_EQ(TakeFile(file), "[a]\r\nk=new\r\ntheirs=1\r\n");
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"vrelk.ini"});
}

// A plain Save after Load replaces only the version loaded, and after its own
// save the next one goes on from what it wrote.
TEST(ProfileFile, SaveReplacesOnlyTheVersionItLoaded) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  PutFile(file, "[a]\r\nk=old\r\n");
  ProfileFile loaded = ProfileFile::Load(IniPath(folder));
  ASSERT_TRUE(loaded.Write("a", "k", "one").ok());
  ASSERT_TRUE(loaded.Save().ok());
  ASSERT_TRUE(loaded.Write("a", "k", "two").ok());
  ASSERT_TRUE(loaded.Save().ok());
  EXPECT_EQ(TakeFile(file), "[a]\r\nk=two\r\n");

  PutFile(file, "[a]\r\nk=two\r\ntheirs=1\r\n");
  ASSERT_TRUE(loaded.Write("a", "k", "three").ok());
  EXPECT_EQ(loaded.Save().cause, FailureCause::ChangedMeanwhile);
  EXPECT_EQ(TakeFile(file), "[a]\r\nk=two\r\ntheirs=1\r\n");
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"vrelk.ini"});
}

}  // namespace
