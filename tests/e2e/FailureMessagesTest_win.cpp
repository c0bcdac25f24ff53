// What the user reads when vrelk.ini cannot be written or read, through the real
// window, and what doing as it says leads to: for each cause Wine can produce,
// the start-up notice (if any), the failure message with its advice (the texts
// as the program makes them; MessageTextsTest types them out), the advice done
// as a user does it, and the next step it promises, which then writes the file.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/files/FileStore.h"
#include "platform/win/WideText.h"
#include "tests/e2e/ClientFolder.h"
#include "tests/e2e/MainWindowIds.h"
#include "tests/e2e/Program.h"
#include "tests/support/HostCommand.h"
#include "ui/Messages.h"

namespace e2e {
namespace {

using namespace main_window;
namespace messages = ui::messages;
using config::FailureCause;
using platform::win::Narrow;

// The client folder under another name while the program runs: its folder is
// gone as far as the program can tell. (No process may have it as its working
// folder meanwhile, the program included.)
std::wstring FolderPath(const ClientFolder& f) { return f.path().substr(0, f.path().size() - 1); }

void MoveTheFolderAway(ClientFolder& f) {
  EXPECT_TRUE(MoveFileW(FolderPath(f).c_str(), (FolderPath(f) + L"-moved").c_str())) << GetLastError();
}

void PutTheFolderBack(ClientFolder& f) {
  EXPECT_TRUE(MoveFileW((FolderPath(f) + L"-moved").c_str(), FolderPath(f).c_str())) << GetLastError();
}

std::wstring TempFolder() {
  wchar_t path[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, path);
  return std::wstring(path, length);
}

// A second name of vrelk.ini (a hard link), so that a save must rewrite it in
// place, and a folder of the user's under the name of the rollback copy that needs.
constexpr wchar_t kSecondName[] = L"second-name.ini";
constexpr wchar_t kRollbackName[] = L"vrelk.ini.rozazidi-rollback";

void TakeTheRollbackName(ClientFolder& f) {
  EXPECT_TRUE(CreateHardLinkW((f.path() + kSecondName).c_str(), f.ini().c_str(), nullptr));
  EXPECT_TRUE(CreateDirectoryW((f.path() + kRollbackName).c_str(), nullptr));
}

// As the advice says: what is in the way goes elsewhere; the second name stays.
void MoveTheFolderInTheWayAside(ClientFolder& f) {
  EXPECT_TRUE(MoveFileW((f.path() + kRollbackName).c_str(), (f.path() + L"moved-aside").c_str()))
      << GetLastError();
}

void MoveTheIniAway(ClientFolder& f) {
  EXPECT_TRUE(MoveFileW(f.ini().c_str(), (f.path() + L"vrelk.ini.away").c_str())) << GetLastError();
}

void PutTheIniBack(ClientFolder& f) {
  EXPECT_TRUE(MoveFileW((f.path() + L"vrelk.ini.away").c_str(), f.ini().c_str())) << GetLastError();
}

// The small disk the host mounts for these tests (SmallDisk.cmake), ending in a
// backslash; empty when there is none.
std::wstring SmallDisk() {
  const char* dir = std::getenv("ROZAZIDI_SMALL_DISK");
  if (dir == nullptr || *dir == '\0') return {};
  const std::wstring path = HostPath(dir) + L"\\";
  ULARGE_INTEGER total{};
  if (!GetDiskFreeSpaceExW(path.c_str(), nullptr, &total, nullptr)) return {};
  return total.QuadPart <= 16u * 1024 * 1024 ? path : std::wstring();  // not the host's own disk
}

std::wstring FillerOf(const ClientFolder& f) { return f.path() + L"filler.bin"; }

// Another file takes the disk's last byte.
void FillTheDisk(ClientFolder& f) {
  HANDLE file = CreateFileW(FillerOf(f).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
  const std::string block(64 * 1024, 'x');
  for (DWORD size = static_cast<DWORD>(block.size()); size > 0; size /= 2) {
    DWORD written = 0;
    while (WriteFile(file, block.data(), size, &written, nullptr) && written == size) {
    }
  }
  CloseHandle(file);
  ULARGE_INTEGER free{};
  EXPECT_TRUE(GetDiskFreeSpaceExW(f.path().c_str(), &free, nullptr, nullptr));
  EXPECT_LT(free.QuadPart, 4096u) << "the disk is not full";
}

// As the advice says: a file that is not needed is deleted.
void FreeTheDisk(ClientFolder& f) { EXPECT_TRUE(DeleteFileW(FillerOf(f).c_str())) << GetLastError(); }

// Whether a file can be opened for writing, or a new file made in a folder.
bool Writable(const std::wstring& path) {
  const bool folder = (GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0;
  HANDLE h = folder ? CreateFileW((path + L"\\probe.tmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_FLAG_DELETE_ON_CLOSE, nullptr)
                    : CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

// The host's immutable flag (chattr), set or cleared: a file or folder that no
// one may change, the nearest Wine comes to one this user has no rights to
// (Wine runs everything with every right). False when the host cannot set it.
bool SetImmutable(const std::wstring& path, bool on) {
  const std::string host = test_support::HostPathOf(path);
  if (host.empty() || !test_support::StartOnHost(L"Z:\\usr\\bin\\chattr", {on ? "+i" : "-i", host})) return false;
  return WaitUntil([&] { return Writable(path) != on; });  // the host program cannot be waited for
}

// A rollback copy of ours beside the file, held open as a running save holds
// it (others may read it, none may take it): recovery cannot look at it.
class RollbackHeld {
 public:
  void Hold(const ClientFolder& folder) {
    const std::wstring path = folder.path() + L"vrelk.ini.rozazidi-rollback";
    handle_ = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(handle_, "not whole", 9, &written, nullptr));
  }
  void LetGo() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
  ~RollbackHeld() { LetGo(); }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// vrelk.ini made anew by another program, as the fixture was.
void PutTheFixtureBack(ClientFolder& f) {
  const std::string bytes = Fixture("permanent-rc5-first.ini");
  HANDLE file = CreateFileW(f.ini().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  CloseHandle(file);
}

// The notice a start that could not read the file shows before the window, for
// the causes a start reports: its title and text.
struct Notice {
  std::string_view title;
  std::string text;
};

bool NoticeAtStart(FailureCause cause, const ClientFolder& f, Notice& notice) {
  switch (cause) {
    case FailureCause::UnreadableAtStart:
      notice = {messages::kUnreadableAtStartTitle, messages::UnreadableAtStart(Narrow(f.ini()))};
      return true;
    case FailureCause::RollbackUnreadableAtStart:
      notice = {messages::kRollbackUnreadableAtStartTitle,
                messages::RollbackUnreadableAtStart(Narrow(f.path() + L"vrelk.ini.rozazidi-rollback"))};
      return true;
    case FailureCause::BusyAtStart:
      notice = {messages::kBusyAtStartTitle, messages::BusyAtStart(Narrow(f.ini()))};
      return true;
    default:
      return false;
  }
}

// The step the advice promises once its cause is mended.
enum class Next { WriteAgain, StartAgain };

struct Row {
  const char* name;  // also the screenshots' name
  std::function<void(ClientFolder&)> beforeStart, refuse, doAsAdvised;
  FailureCause cause;
  const wchar_t* named;  // the file the message names, in the client folder; empty for none
  Next next;
  std::wstring parent = {};  // of the client folder; empty for the temporary folder
  const char* fixture = "permanent-rc5-first.ini";  // empty: no vrelk.ini at start
  const char* written = "written/permanent-rc5-first.full.ini";
};

// The row's failure, its message, the advice done and the step it promises.
void FailThenDoAsAdvised(const Row& row) {
  ClientFolder folder(row.fixture, Client::Present, row.parent);
  row.beforeStart(folder);
  auto program = std::make_unique<Program>(folder, TempFolder());
  Notice notice;
  if (NoticeAtStart(row.cause, folder, notice)) {
    EXPECT_EQ(program->WaitBox(notice.title), notice.text);
    EXPECT_EQ(program->ShownWindow(kMainCaption), nullptr) << "the notice comes before the window";
    program->WaitIdle();
    Program::Screenshot(std::string("notice-") + row.name);
    program->AnswerBox(answer::kOk);
  }
  ASSERT_NE(program->WaitWindow(kMainCaption), nullptr);
  // An unreadable start shows no address: the file's own is typed.
  if (program->Text(kTxtId).empty()) program->Retype(kTxtId, "rin@example.jp");
  row.refuse(folder);
  program->Click(kCmdWrite);
  const std::string named = *row.named ? Narrow(folder.path() + row.named) : std::string();
  EXPECT_EQ(program->WaitBox(messages::kWriteFailedTitle),
            messages::WriteFailed(Narrow(folder.ini()), config::Status::Failed(row.cause, "", named)));
  program->WaitIdle();
  Program::Screenshot(std::string("write-failed-") + row.name);
  program->AnswerBox(answer::kOk);
  EXPECT_TRUE(WaitUntil([&] { return program->FocusedId() == kCmdWrite; }));
  program->WaitIdle();
  EXPECT_TRUE(program->Running()) << "the window stays";

  row.doAsAdvised(folder);
  if (*row.fixture) {
    EXPECT_EQ(folder.IniBytes(), Fixture(row.fixture)) << "the failed write changed the file";
  } else {
    EXPECT_FALSE(folder.HasIni()) << "the failed write left a file";
  }
  if (row.next == Next::StartAgain) {
    program->Click(kCmdQuit);
    EXPECT_TRUE(program->WaitExit());
    program = std::make_unique<Program>(folder, TempFolder());
    ASSERT_NE(program->WaitWindow(kMainCaption), nullptr) << "no notice at the new start";
    // What was typed before is typed again (no file yet: no address shows).
    if (program->Text(kTxtId).empty()) program->Retype(kTxtId, "rin@example.jp");
  }
  program->Click(kCmdWrite);
  EXPECT_EQ(program->WaitBox(messages::kAboutTitle), messages::WriteSucceeded());
  program->AnswerBox(answer::kOk);
  EXPECT_TRUE(program->WaitExit());
  EXPECT_EQ(folder.IniBytes(), Fixture(row.written));
  DeleteFileW((folder.path() + kSecondName).c_str());
}

TEST(FailureMessages, EachAdviceDoneLetsTheStepItPromisesWrite) {
  const auto nothing = [](ClientFolder&) {};
  // Another copy of the program keeping its turn at the file through the start.
  std::unique_ptr<platform::FileTurn> stuck;
  const auto keepTheTurn = [&](ClientFolder& f) {
    stuck = std::make_unique<platform::FileTurn>();
    EXPECT_TRUE(platform::FileTurn::Take(Narrow(f.ini()), *stuck).ok());
  };
  const auto letTheTurnGo = [&](ClientFolder&) { stuck.reset(); };
  RollbackHeld rollback;
  const Row rows[] = {
      {"read-only", nothing, [](ClientFolder& f) { f.SetIniReadOnly(true); },
       [](ClientFolder& f) { f.SetIniReadOnly(false); }, FailureCause::ReadOnly, L"", Next::WriteAgain},
      {"in-use", nothing, [](ClientFolder& f) { f.LockIni(Hold::OthersMayRead); },
       [](ClientFolder& f) { f.UnlockIni(); }, FailureCause::InUse, L"", Next::WriteAgain},
      {"file-vanished", nothing, MoveTheIniAway, PutTheIniBack, FailureCause::FileVanished, L"", Next::WriteAgain},
      {"folder-missing", nothing, MoveTheFolderAway, PutTheFolderBack, FailureCause::FolderMissing, L"",
       Next::WriteAgain},
      {"name-taken", nothing, TakeTheRollbackName, MoveTheFolderInTheWayAside, FailureCause::NameTaken,
       kRollbackName, Next::WriteAgain},
      {"unreadable-at-start", [](ClientFolder& f) { f.LockIni(Hold::Exclusive); }, nothing,
       [](ClientFolder& f) { f.UnlockIni(); }, FailureCause::UnreadableAtStart, L"", Next::StartAgain},
      // The other program that holds our copy ends; the copy stays, as the advice says.
      {"rollback-held-at-start", [&](ClientFolder& f) { rollback.Hold(f); }, nothing,
       [&](ClientFolder&) { rollback.LetGo(); }, FailureCause::RollbackUnreadableAtStart, kRollbackName,
       Next::StartAgain},
      {"busy-at-start", keepTheTurn, nothing, letTheTurnGo, FailureCause::BusyAtStart, L"", Next::StartAgain},
      // Another program makes vrelk.ini after a start that found none.
      {"appeared-since-start", [](ClientFolder& f) { EXPECT_TRUE(DeleteFileW(f.ini().c_str())); },
       PutTheFixtureBack, nothing, FailureCause::AppearedSinceStart, L"", Next::StartAgain},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FailThenDoAsAdvised(row);
  }
}

// Refused rights, the nearest Wine comes: the file or the folder made
// immutable on the host. The advice says to start this program again as an
// administrator; Wine has no rights to raise (no UAC), so the start again comes
// once the flag is gone, as it would with the rights the folder needs.
TEST(FailureMessages, AStartWithTheRightsTheFolderNeedsWrites) {
  const auto nothing = [](ClientFolder&) {};
  {
    ClientFolder probe("permanent-rc5-first.ini");
    if (!SetImmutable(probe.ini(), true)) GTEST_SKIP() << "needs the host's immutable flag (Wine on Linux, as root)";
    EXPECT_TRUE(SetImmutable(probe.ini(), false));
  }
  const Row rows[] = {
      {"access-denied", nothing, [](ClientFolder& f) { EXPECT_TRUE(SetImmutable(f.ini(), true)); },
       [](ClientFolder& f) { EXPECT_TRUE(SetImmutable(f.ini(), false)); }, FailureCause::AccessDenied, L"",
       Next::StartAgain},
      // A first write, with no vrelk.ini yet, into a folder that takes no new file.
      {"folder-refuses-new-files", nothing, [](ClientFolder& f) { EXPECT_TRUE(SetImmutable(FolderPath(f), true)); },
       [](ClientFolder& f) { EXPECT_TRUE(SetImmutable(FolderPath(f), false)); }, FailureCause::FolderRefusesNewFiles,
       L"", Next::StartAgain, L"", "", "written/no-file.full.ini"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FailThenDoAsAdvised(row);
  }
}

// A full disk: another file deleted, the write button again. The disk is a
// small one the host mounts (a Linux tmpfs); on a machine without it the case
// cannot be made without filling a real disk, and is skipped.
TEST(FailureMessages, ADiskFreedLetsTheWriteButtonWrite) {
  const std::wstring disk = SmallDisk();
  if (disk.empty()) GTEST_SKIP() << "needs a small disk to fill (ROZAZIDI_SMALL_DISK, tests/e2e/SmallDisk.cmake)";
  const auto nothing = [](ClientFolder&) {};
  FailThenDoAsAdvised({"disk-full", nothing, FillTheDisk, FreeTheDisk, FailureCause::DiskFull, L"", Next::WriteAgain,
                       disk});
}

}  // namespace
}  // namespace e2e
