// What the user reads when vrelk.ini cannot be written or read, through the real
// window, and what doing as it says leads to: for each cause Wine can produce,
// the start-up notice (if any), the failure message with its advice (the texts
// as the program makes them; MessageTextsTest types them out), the advice done
// as a user does it, and the next step it promises, which then writes the file.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/win/WideText.h"
#include "tests/e2e/ClientFolder.h"
#include "tests/e2e/MainWindowIds.h"
#include "tests/e2e/Program.h"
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
class FolderMovedAway {
 public:
  explicit FolderMovedAway(const ClientFolder& folder)
      : path_(folder.path().substr(0, folder.path().size() - 1)), aside_(path_ + L"-moved") {}
  void Move() { EXPECT_TRUE(MoveFileW(path_.c_str(), aside_.c_str())) << GetLastError(); }
  void Back() { EXPECT_TRUE(MoveFileW(aside_.c_str(), path_.c_str())) << GetLastError(); }

 private:
  std::wstring path_, aside_;
};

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

// The step the advice promises once its cause is mended.
enum class Next { WriteAgain, StartAgain };

struct Row {
  const char* name;  // also the screenshots' name
  std::function<void(ClientFolder&)> beforeStart, refuse, doAsAdvised;
  FailureCause cause;
  const wchar_t* named;  // the file the message names, in the client folder; empty for none
  Next next;
};

TEST(FailureMessages, EachAdviceDoneLetsTheStepItPromisesWrite) {
  const auto nothing = [](ClientFolder&) {};
  FolderMovedAway* moved = nullptr;  // of the row that runs
  const Row rows[] = {
      {"read-only", nothing, [](ClientFolder& f) { f.SetIniReadOnly(true); },
       [](ClientFolder& f) { f.SetIniReadOnly(false); }, FailureCause::ReadOnly, L"", Next::WriteAgain},
      {"in-use", nothing, [](ClientFolder& f) { f.LockIni(Hold::OthersMayRead); },
       [](ClientFolder& f) { f.UnlockIni(); }, FailureCause::InUse, L"", Next::WriteAgain},
      {"file-vanished", nothing, MoveTheIniAway, PutTheIniBack, FailureCause::FileVanished, L"", Next::WriteAgain},
      {"folder-missing", nothing, [&](ClientFolder&) { moved->Move(); }, [&](ClientFolder&) { moved->Back(); },
       FailureCause::FolderMissing, L"", Next::WriteAgain},
      {"name-taken", nothing, TakeTheRollbackName, MoveTheFolderInTheWayAside, FailureCause::NameTaken,
       kRollbackName, Next::WriteAgain},
      {"unreadable-at-start", [](ClientFolder& f) { f.LockIni(Hold::Exclusive); }, nothing,
       [](ClientFolder& f) { f.UnlockIni(); }, FailureCause::UnreadableAtStart, L"", Next::StartAgain},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClientFolder folder("permanent-rc5-first.ini");
    FolderMovedAway movedAway(folder);
    moved = &movedAway;
    row.beforeStart(folder);
    auto program = std::make_unique<Program>(folder, TempFolder());
    if (row.cause == FailureCause::UnreadableAtStart) {
      EXPECT_EQ(program->WaitBox(messages::kUnreadableAtStartTitle),
                messages::UnreadableAtStart(Narrow(folder.ini())));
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
    EXPECT_EQ(folder.IniBytes(), Fixture("permanent-rc5-first.ini")) << "the failed write changed the file";
    if (row.next == Next::StartAgain) {
      program->Click(kCmdQuit);
      EXPECT_TRUE(program->WaitExit());
      program = std::make_unique<Program>(folder, TempFolder());
      ASSERT_NE(program->WaitWindow(kMainCaption), nullptr) << "no notice at the new start";
    }
    program->Click(kCmdWrite);
    EXPECT_EQ(program->WaitBox(messages::kAboutTitle), messages::WriteSucceeded());
    program->AnswerBox(answer::kOk);
    EXPECT_TRUE(program->WaitExit());
    EXPECT_EQ(folder.IniBytes(), Fixture("written/permanent-rc5-first.full.ini"));
    DeleteFileW((folder.path() + kSecondName).c_str());
  }
}

}  // namespace
}  // namespace e2e
