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
#include "platform/files/FileSystem.h"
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

// A file held for a swap: no other program may open it for writing, delete it
// or rename another file over it while the swap looks at it and renames it
// away; a reader that shares deletion still reads it; and one that has it open
// for writing makes the hold wait, with nothing held.
TEST(FileStoreWin32, AFileHeldForASwapCannotBeChangedByAnotherProgram) {
  TempFolder folder;
  const fs::path file = folder / "vrelk.ini";
  const fs::path theirs = folder / "theirs.tmp";
  const std::string kTheirs = "[a]\r\nk=theirs\r\n";
  PutFile(file, kOld);
  PutFile(theirs, kTheirs);
  platform::files::FileSystem& system = platform::files::FileSystem::System();
  std::string path;
  ASSERT_TRUE(system.Resolve(folder.programPath() + "\\vrelk.ini", path).ok());
  std::unique_ptr<platform::files::PlainFile> held;
  bool found = false;
  {
    HANDLE writing = CreateFileW(file.c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writing, INVALID_HANDLE_VALUE);
    const platform::Status refused = system.Open(path, platform::files::Access::Held, held, found);
    CloseHandle(writing);
    EXPECT_EQ(refused.cause, FailureCause::InUse) << refused.detail;
    EXPECT_FALSE(held) << "held a file another program may still be writing";
  }
  const platform::Status opened = system.Open(path, platform::files::Access::Held, held, found);
  ASSERT_TRUE(opened.ok() && found) << opened.detail;
  HANDLE writing = CreateFileW(file.c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(writing, INVALID_HANDLE_VALUE) << "opened for writing";
  if (writing != INVALID_HANDLE_VALUE) CloseHandle(writing);
  EXPECT_FALSE(DeleteFileW(file.c_str())) << "deleted";
  EXPECT_FALSE(MoveFileExW(theirs.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING))
      << "renamed over";
  HANDLE reading = CreateFileW(file.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(reading, INVALID_HANDLE_VALUE) << "a reader refused";
  if (reading != INVALID_HANDLE_VALUE) CloseHandle(reading);
  // Renamed away through the same handle, with nothing of theirs replaced.
  const std::string away = path + ".away";
  EXPECT_TRUE(held->RenameTo(away).ok());
  held.reset();
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(TakeFile(fs::u8path(away)), kOld);
  EXPECT_EQ(TakeFile(theirs), kTheirs);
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
    PutFile(file, kOld);
    // What the crash leaves: the old file under a backup name of ours.
    fs::rename(file, folder / platform::temp_name::MakeBackup("vrelk.ini", 0x0badcafe));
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
