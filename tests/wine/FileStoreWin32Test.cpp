// Replacement on Windows, as a table over how the file is held or linked and
// what happens: each ends with the new file whole or the old one byte for
// byte, the right cause reported, and nothing of ours left beside the file.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/FileStore.h"
#include "platform/files/TempFileName.h"
#include "platform/files/WindowsSwap.h"
#include "platform/profile/ProfileFile.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::FailureCause;
using test_support::PutFile;
using test_support::TakeFile;
using test_support::TempFolder;

const std::string kOld = "[a]\r\nk=old\r\n" + std::string(300, ';') + "\r\n";
// Longer than the old file, so that a write in place also grows it.
const std::string kNew = "[a]\r\nk=new\r\nz=1\r\n" + std::string(500, '#') + "\r\n";

struct Identity {
  DWORD high = 0;
  DWORD low = 0;
  DWORD links = 0;
  bool operator==(const Identity& other) const { return high == other.high && low == other.low; }
};

std::optional<Identity> IdentityOf(const fs::path& file) {
  HANDLE handle = CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  const BOOL got = GetFileInformationByHandle(handle, &information);
  CloseHandle(handle);
  if (!got) return std::nullopt;
  return Identity{information.nFileIndexHigh, information.nFileIndexLow,
                  information.nNumberOfLinks};
}

// Entries beside the file that are neither the file, its second name, nor
// Wine's own leftover of ReplaceFileW.
std::size_t OthersBeside(const fs::path& folder) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::wstring name = entry.path().filename().wstring();
    if (name == L"vrelk.ini" || name == L"second-name.ini") continue;
    if (name.rfind(L"rf", 0) == 0 && name.size() >= 6 && name.substr(name.size() - 4) == L".tmp" &&
        fs::file_size(entry.path()) == 0) {
      continue;
    }
    ++count;
  }
  return count;
}

enum class Outcome { Replaced, InPlace, Refused };

struct Row {
  const char* name;
  std::optional<DWORD> holderShare;  // another handle on the file, with this sharing
  int holderLetsGoAfterMs = -1;      // the holder closes its handle after so long
  bool hardLink = false;
  DWORD attributes = 0;
  Outcome outcome;
  FailureCause cause = FailureCause::None;
};

TEST(FileStoreWin32, ReplacementUnderEachHoldAndLink) {
  constexpr DWORD kReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
  const Row rows[] = {
      {"no holder", std::nullopt, -1, false, 0, Outcome::Replaced},
      {"holder sharing read and write", kReadWrite, -1, false, 0, Outcome::InPlace},
      {"holder sharing read, write and delete", kReadWrite | FILE_SHARE_DELETE, -1, false, 0,
       Outcome::Replaced},
      {"holder sharing read only", FILE_SHARE_READ, -1, false, 0, Outcome::Refused,
       FailureCause::InUse},
      {"holder that lets go after 300 ms", kReadWrite, 300, false, 0, Outcome::Replaced},
      {"hard link", std::nullopt, -1, true, 0, Outcome::InPlace},
      {"read-only attribute", std::nullopt, -1, false, FILE_ATTRIBUTE_READONLY, Outcome::Refused,
       FailureCause::ReadOnly},
      {"hidden attribute", std::nullopt, -1, false, FILE_ATTRIBUTE_HIDDEN, Outcome::Replaced},
      {"system attribute", std::nullopt, -1, false, FILE_ATTRIBUTE_SYSTEM, Outcome::Replaced},
      {"archive attribute", std::nullopt, -1, false, FILE_ATTRIBUTE_ARCHIVE, Outcome::Replaced},
      {"not-content-indexed attribute", std::nullopt, -1, false, FILE_ATTRIBUTE_NOT_CONTENT_INDEXED,
       Outcome::Replaced},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const fs::path file = folder / "vrelk.ini";
    PutFile(file, kOld);
    if (row.hardLink) {
      ASSERT_TRUE(CreateHardLinkW((folder / "second-name.ini").c_str(), file.c_str(), nullptr));
    }
    if (row.attributes != 0) {
      ASSERT_TRUE(SetFileAttributesW(file.c_str(), row.attributes));
      if ((GetFileAttributesW(file.c_str()) & row.attributes) != row.attributes) {
        std::printf("skipped %s: this file system keeps no such attribute\n", row.name);
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        continue;
      }
    }
    const std::optional<Identity> before = IdentityOf(file);
    ASSERT_TRUE(before);

    HANDLE holder = INVALID_HANDLE_VALUE;
    std::thread release;
    if (row.holderShare) {
      holder = CreateFileW(file.c_str(), GENERIC_READ, *row.holderShare, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(holder, INVALID_HANDLE_VALUE);
      if (row.holderLetsGoAfterMs >= 0) {
        release = std::thread([holder, row] {
          std::this_thread::sleep_for(std::chrono::milliseconds(row.holderLetsGoAfterMs));
          CloseHandle(holder);
        });
      }
    }
    const platform::Status result =
        platform::ReplaceFileAtomically(folder.programPath() + "\\vrelk.ini", kNew);
    if (release.joinable()) {
      release.join();
    } else if (holder != INVALID_HANDLE_VALUE) {
      CloseHandle(holder);
    }

    const std::optional<Identity> after = IdentityOf(file);
    ASSERT_TRUE(after);
    switch (row.outcome) {
      case Outcome::Replaced:
        EXPECT_TRUE(result.ok()) << result.detail;
        EXPECT_EQ(TakeFile(file), kNew);
        EXPECT_FALSE(*after == *before) << "rewritten in place, not replaced";
        break;
      case Outcome::InPlace:
        EXPECT_TRUE(result.ok()) << result.detail;
        EXPECT_EQ(TakeFile(file), kNew);
        EXPECT_TRUE(*after == *before) << "replaced, not rewritten in place";
        break;
      case Outcome::Refused:
        EXPECT_EQ(result.cause, row.cause) << result.detail;
        EXPECT_FALSE(result.detail.empty());
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(TakeFile(file), kOld);
        break;
    }
    if (row.hardLink) {
      EXPECT_EQ(after->links, 2u);
      EXPECT_EQ(TakeFile(folder / "second-name.ini"), kNew);
    }
    if (row.attributes != 0 && row.outcome != Outcome::Refused) {
      EXPECT_EQ(GetFileAttributesW(file.c_str()) & row.attributes, row.attributes);
    }
    EXPECT_EQ(OthersBeside(folder.path()), 0u);
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// Stand-ins for the system's renames that refuse the given moves (1: the old
// file off the name, 2: the new one onto it, 3: the old one back) as a holder
// would, and can run something first.
struct StandIn {
  std::vector<int> refused;
  std::function<void(int move)> before = [](int) {};
  int moves = 0;
  bool Refuses(unsigned long& error) {
    const int move = ++moves;
    before(move);
    if (std::find(refused.begin(), refused.end(), move) == refused.end()) return false;
    error = ERROR_SHARING_VIOLATION;
    return true;
  }
  platform::files::SwapMoves calls() {
    platform::files::SwapMoves swapMoves;
    swapMoves.moveHeld = [this](platform::files::PlainFile& held, const std::wstring& to,
                                unsigned long& error) {
      return !Refuses(error) && platform::files::SystemMoveHeld(held, to, error);
    };
    swapMoves.place = [this](const std::wstring& from, const std::wstring& to,
                             unsigned long& error) {
      return !Refuses(error) && platform::files::SystemPlace(from, to, error);
    };
    return swapMoves;
  }
};

// Every way one attempt at the swap can end: after none of them is the old
// file, or another program's, lost, and what the program says is true.
TEST(FileStoreWin32, EveryEndOfASwapKeepsEveryFile) {
  const std::string kTheirs = "[a]\r\nk=theirs\r\n";
  const std::string kTheirsAnew = kTheirs + "k2=anew\r\n";
  // What another program does while the name is empty: nothing; makes the
  // file (an append that finds none); makes it, then deletes it and creates it
  // anew with what it read, as an editor saves.
  enum class They { Nothing, MakeTheFile, MakeItAnew };
  struct Row {
    const char* name;
    std::vector<int> refused;
    bool oldIsAsRead;
    They they;  // before the new file takes the name
    FailureCause cause;
    bool again;
    const std::string* after;  // under the name; null: nothing
    const std::string* handedBack;  // under the name handed back; null: none
  };
  const Row rows[] = {
      {"the swap", {}, true, They::Nothing, FailureCause::None, false, &kNew, &kOld},
      {"the old file held: nothing moved, tried again", {1}, true, They::Nothing, FailureCause::InUse, true,
       &kOld, nullptr},
      {"the new file held: the old one goes back, tried again", {2}, true, They::Nothing,
       FailureCause::InUse, true, &kOld, nullptr},
      {"neither can take the name: the old one waits as our backup", {2, 3}, true,
       They::Nothing,
       FailureCause::OldFileSetAside, false, nullptr, nullptr},
      {"the old file is not the one read: it never leaves the name", {}, false, They::Nothing,
       FailureCause::ChangedMeanwhile, false, &kOld, nullptr},
      {"another program makes the file meanwhile: both kept", {}, true, They::MakeTheFile,
       FailureCause::ChangedMeanwhile, false, &kTheirs, &kOld},
      {"another program makes the file, then makes it anew: the old one stays beside", {}, true,
       They::MakeItAnew, FailureCause::ChangedMeanwhile, false, &kTheirsAnew, &kOld},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const fs::path file = folder / "vrelk.ini";
    const fs::path temp = folder / platform::temp_name::Make("vrelk.ini", 0x12345678);
    PutFile(file, kOld);
    PutFile(temp, kNew);
    StandIn standIn;
    standIn.refused = row.refused;
    bool theyDeleted = false;
    standIn.before = [&](int move) {
      if (move == 2 && row.they != They::Nothing) PutFile(file, kTheirs);
      // Their delete, should the swap give the name back to the old file now.
      if (move == 3 && row.they == They::MakeItAnew) theyDeleted = DeleteFileW(file.c_str());
    };
    bool again = false;
    std::wstring handedBack;
    const platform::Status result = platform::files::SwapIn(
        file.wstring(), temp.wstring(), true, again,
        [&](platform::files::PlainFile&) { return row.oldIsAsRead; }, handedBack,
        standIn.calls());
    if (row.they == They::MakeItAnew) {
      // Their create, over whatever has the name by then.
      if (!theyDeleted) DeleteFileW(file.c_str());
      PutFile(file, kTheirsAnew);
    }

    EXPECT_EQ(result.cause, row.cause) << result.detail;
    EXPECT_EQ(result.ok(), result.detail.empty()) << result.detail;
    EXPECT_EQ(again, row.again);
    if (row.after != nullptr) {
      EXPECT_EQ(TakeFile(file), *row.after);
    } else {
      EXPECT_FALSE(fs::exists(file));
      EXPECT_TRUE(platform::temp_name::IsBackup("vrelk.ini",
                                                fs::path(result.file).filename().string()))
          << "the failure names no backup: " << result.file;
      EXPECT_EQ(TakeFile(fs::u8path(result.file)), kOld);
      // The next start puts the old file back.
      EXPECT_TRUE(platform::RecoverInterruptedSave(folder.programPath() + "\\vrelk.ini").ok());
      EXPECT_EQ(TakeFile(file), kOld);
    }
    if (row.handedBack != nullptr) {
      EXPECT_EQ(TakeFile(handedBack), *row.handedBack);
    } else {
      EXPECT_TRUE(handedBack.empty());
    }
    if (!result.ok()) {
      EXPECT_EQ(TakeFile(temp), kNew) << "the new file must still be there to try again";
    }
  }
}

// While the swap looks at the old file, no other program may write it, delete
// it or rename another file over it (they try again later); and one that has
// it open for writing makes the swap wait, with nothing moved.
TEST(FileStoreWin32, TheOldFileIsHeldWhileTheSwapLooksAtIt) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  const fs::path temp = folder / platform::temp_name::Make("vrelk.ini", 0x12345678);
  const fs::path theirs = folder / "theirs.tmp";
  PutFile(file, kOld);
  PutFile(temp, kNew);
  PutFile(theirs, "[a]\r\nk=theirs\r\n");
  {
    HANDLE writing = CreateFileW(file.c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writing, INVALID_HANDLE_VALUE);
    bool again = false, looked = false;
    std::wstring handedBack;
    const platform::Status held = platform::files::SwapIn(
        file.wstring(), temp.wstring(), true, again,
        [&](platform::files::PlainFile&) { return looked = true; }, handedBack);
    CloseHandle(writing);
    EXPECT_EQ(held.cause, FailureCause::InUse) << held.detail;
    EXPECT_TRUE(again);
    EXPECT_FALSE(looked) << "looked at a file another program may still be writing";
    EXPECT_EQ(TakeFile(file), kOld);
  }
  struct Refusal {
    const char* what;
    bool refused;
  };
  std::vector<Refusal> refusals;
  bool again = false;
  std::wstring handedBack;
  const platform::Status swapped = platform::files::SwapIn(
      file.wstring(), temp.wstring(), true, again,
      [&](platform::files::PlainFile&) {
        HANDLE writing = CreateFileW(file.c_str(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        refusals.push_back({"opened for writing", writing == INVALID_HANDLE_VALUE});
        if (writing != INVALID_HANDLE_VALUE) CloseHandle(writing);
        refusals.push_back({"deleted", !DeleteFileW(file.c_str())});
        refusals.push_back({"renamed over",
                            !MoveFileExW(theirs.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING)});
        // A reader must let the holder delete it, as for any file being renamed.
        HANDLE reading = CreateFileW(file.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(reading, INVALID_HANDLE_VALUE) << "a reader refused";
        if (reading != INVALID_HANDLE_VALUE) CloseHandle(reading);
        return true;
      },
      handedBack);
  ASSERT_TRUE(swapped.ok()) << swapped.detail;
  ASSERT_EQ(refusals.size(), 3u);
  for (const Refusal& refusal : refusals) EXPECT_TRUE(refusal.refused) << refusal.what;
  EXPECT_EQ(TakeFile(file), kNew);
  EXPECT_EQ(TakeFile(handedBack), kOld);
  EXPECT_EQ(TakeFile(theirs), "[a]\r\nk=theirs\r\n");
}

// A crash between the two renames of a swap leaves the old file only in our
// backup. When a file has taken the name since (the client made a fresh one),
// the backup is the only copy of the old file: never deleted, by the next
// start nor by the saves after it, but kept under a visible name and named.
// A backup whose bytes are also under the name is only a leftover.
TEST(FileStoreWin32, ABackupHoldingTheOnlyCopyOfTheOldFileIsKept) {
  const std::string fresh = "[fresh]\r\nmade=by the client\r\n";
  for (const bool sameBytes : {false, true}) {
    SCOPED_TRACE(sameBytes ? "the same bytes under the name" : "a fresh file under the name");
    TempFolder folder;
    const fs::path file = folder / "vrelk.ini";
    const fs::path temp = folder / platform::temp_name::Make("vrelk.ini", 0x12345678);
    PutFile(file, kOld);
    PutFile(temp, kNew);
    // The old file becomes the backup, and neither file can then move.
    StandIn standIn;
    standIn.refused = {2, 3};
    bool again = false;
    std::wstring handedBack;
    const platform::Status cut = platform::files::SwapIn(
        file.wstring(), temp.wstring(), true, again, [](platform::files::PlainFile&) { return true; },
        handedBack, standIn.calls());
    ASSERT_EQ(cut.cause, FailureCause::OldFileSetAside) << cut.detail;
    ASSERT_FALSE(fs::exists(file));
    fs::remove(temp);
    PutFile(file, sameBytes ? kOld : fresh);

    const platform::ProfileFile start = platform::ProfileFile::Load(folder.programPath() + "\\vrelk.ini");
    EXPECT_TRUE(start.loadStatus().ok()) << start.loadStatus().detail;
    EXPECT_EQ(TakeFile(file), sameBytes ? kOld : fresh);
    std::vector<fs::path> backups;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      if (platform::temp_name::IsBackup("vrelk.ini", entry.path().filename().string()))
        backups.push_back(entry.path());
    }
    EXPECT_TRUE(backups.empty()) << "left under our backup name";
    if (sameBytes) {
      EXPECT_TRUE(start.keptCopies().empty());
      continue;
    }
    ASSERT_EQ(start.keptCopies().size(), 1u);
    const fs::path kept = fs::u8path(start.keptCopies()[0]);
    EXPECT_EQ(TakeFile(kept), kOld);
    EXPECT_TRUE(platform::ReplaceFileAtomically(folder.programPath() + "\\vrelk.ini", kNew).ok());
    EXPECT_EQ(TakeFile(kept), kOld) << "a save after it must keep it too";
  }
}

// A temporary file that a save in another session is writing right now is
// open there: it is not taken for a leftover. One nobody holds is removed.
TEST(FileStoreWin32, OnlyTemporariesNoProcessHoldsAreRemoved) {
  TempFolder folder;
  PutFile(folder / "vrelk.ini", kOld);
  const fs::path busy = folder / "vrelk.ini.rozazidi-00c0ffee.tmp";
  const fs::path stale = folder / "vrelk.ini.rozazidi-0badf00d.tmp";
  PutFile(busy, "being written");
  PutFile(stale, "left by a crash");
  HANDLE writing = CreateFileW(busy.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writing, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(platform::ReplaceFileAtomically(folder.programPath() + "\\vrelk.ini", kNew).ok());
  CloseHandle(writing);
  EXPECT_EQ(TakeFile(busy), "being written");
  EXPECT_FALSE(fs::exists(stale));
}

}  // namespace
