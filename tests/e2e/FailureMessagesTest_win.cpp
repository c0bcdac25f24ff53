// What the user reads when vrelk.ini cannot be written or read, through the real
// window: for each cause Wine can produce, the start-up notice (if any) and the
// failure message with its advice, typed out here by hand.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/files/FileStore.h"
#include "platform/win/WideText.h"
#include "tests/e2e/ClientFolder.h"
#include "tests/e2e/MainWindowIds.h"
#include "tests/e2e/Program.h"

namespace e2e {
namespace {

using namespace main_window;
using platform::win::Narrow;

constexpr const char* kFailedTitle = "書き込めなかったにゅ";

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

struct Row {
  const char* name;  // also the screenshots' name
  std::function<void(ClientFolder&)> beforeStart, refuse, mend;
  const char* noticeTitle;  // empty: no notice at start
  const char* notice;       // "{ini}" stands for the path of vrelk.ini
  const char* failure;      // the lines after the path; "{folder}" stands for the client folder
};

std::wstring TempFolder() {
  wchar_t path[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, path);
  return std::wstring(path, length);
}

std::string WithPath(std::string text, const ClientFolder& folder) {
  const std::pair<std::string, std::string> marks[] = {{"{ini}", Narrow(folder.ini())},
                                                       {"{folder}", Narrow(folder.path())}};
  for (const auto& [mark, path] : marks) {
    const auto at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), path);
  }
  return text;
}

// A second name of vrelk.ini, so that a save must rewrite it in place, and a
// folder of the user's under the name of the rollback copy that needs.
void TakeTheRollbackName(ClientFolder& f) {
  EXPECT_TRUE(CreateHardLinkW((f.path() + L"second-name.ini").c_str(), f.ini().c_str(), nullptr));
  EXPECT_TRUE(CreateDirectoryW((f.path() + L"vrelk.ini.rozazidi-rollback").c_str(), nullptr));
}

void GiveTheRollbackNameBack(ClientFolder& f) {
  EXPECT_TRUE(RemoveDirectoryW((f.path() + L"vrelk.ini.rozazidi-rollback").c_str()));
  EXPECT_TRUE(DeleteFileW((f.path() + L"second-name.ini").c_str()));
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

TEST(FailureMessages, EachCauseIsExplainedWithWhatToDo) {
  const auto nothing = [](ClientFolder&) {};
  FolderMovedAway* moved = nullptr;  // of the row that runs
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
       [](ClientFolder& f) { f.SetIniReadOnly(false); }, "", "",
       "ファイルが読み取り専用になってるにゅ。\r\n"
       "vrelk.iniを右クリックして「プロパティ」を開き、「読み取り専用」のチェックを外すにゅ。"},
      {"in-use", nothing, [](ClientFolder& f) { f.LockIni(Hold::OthersMayRead); },
       [](ClientFolder& f) { f.UnlockIni(); }, "", "",
       "ほかのプログラムがファイルを使ってるにゅ。\r\n"
       "vrelkやほかのプログラムを終わらせてから、もう一度「設定書込」を押すにゅ。"},
      {"unreadable-at-start", [](ClientFolder& f) { f.LockIni(Hold::Exclusive); }, nothing, nothing,
       "vrelk.iniが読めなかったにゅ",
       "vrelk.iniが読めなかったにゅ。\r\n{ini}\r\n画面には、初めての人向けの値が出てるにゅ。\r\n"
       "このプログラムを起動し直すまで、\r\n書き込みはできないにゅ。\r\n"
       "vrelk.iniを使っているプログラムを\r\n終わらせてから、起動し直すにゅ。",
       "起動したときに読めなかったから、\r\n上書きしないでおいたにゅ。\r\n"
       "vrelk.iniを使っているプログラムを\r\n"
       "終わらせてから、このプログラムを\r\n"
       "起動し直すにゅ。"},
      {"rollback-held-at-start", [&](ClientFolder& f) { rollback.Hold(f); },
       [&](ClientFolder&) { rollback.LetGo(); },
       [](ClientFolder& f) { EXPECT_TRUE(DeleteFileW((f.path() + L"vrelk.ini.rozazidi-rollback").c_str())); },
       "控えのファイルが読めなかったにゅ",
       "このプログラムの控えのファイルが、\r\n読めなかったにゅ。\r\n{folder}vrelk.ini.rozazidi-rollback\r\n"
       "前に書き込みが途中で止まったときに\r\n残ったものにゅ。\r\n"
       "画面には、初めての人向けの値が出てるにゅ。\r\n"
       "このプログラムを起動し直すまで、\r\n書き込みはできないにゅ。\r\n"
       "この控えは消さずに、ほかのプログラムを\r\n終わらせてから、起動し直すにゅ。",
       "起動したときに、控えのファイルが\r\n読めなかったにゅ。\r\n"
       "{folder}vrelk.ini.rozazidi-rollback\r\n"
       "この控えは消さずに、ほかのプログラムを\r\n"
       "終わらせてから、このプログラムを\r\n"
       "起動し直すにゅ。"},
      {"busy-at-start", keepTheTurn, letTheTurnGo, nothing, "このプログラムがもうひとつ動いてるにゅ",
       "このプログラムがもうひとつ動いていて、\r\nvrelk.iniを使ったままにゅ。\r\n{ini}\r\n"
       "画面には、初めての人向けの値が出てるにゅ。\r\n"
       "このプログラムを起動し直すまで、\r\n書き込みはできないにゅ。\r\n"
       "ほかのユーザーの画面で\r\n動いているかもしれないにゅ。\r\n"
       "そちらを終わらせてから、起動し直すにゅ。",
       "起動したとき、このプログラムが\r\nもうひとつ使ってたにゅ。\r\n"
       "もうひとつのほうを終わらせてから、\r\n"
       "このプログラムを起動し直すにゅ。"},
      {"appeared-since-start", [](ClientFolder& f) { EXPECT_TRUE(DeleteFileW(f.ini().c_str())); },
       PutTheFixtureBack, nothing, "", "",
       "起動したときになかったvrelk.iniが、\r\n"
       "今はあるにゅ。画面に出ていない中身だから、\r\n"
       "上書きしないでおいたにゅ。\r\n"
       "このプログラムを起動し直すと、\r\n"
       "その中身が出るにゅ。"},
      {"folder-missing", nothing, [&](ClientFolder&) { moved->Move(); }, [&](ClientFolder&) { moved->Back(); },
       "", "",
       "フォルダが見つからないにゅ。\r\n"
       "vrelkのフォルダを元の場所に戻してから、このプログラムを起動し直すにゅ。"},
      {"name-taken", nothing, TakeTheRollbackName, GiveTheRollbackNameBack, "", "",
       "書き込みに使う名前のところに、別のものが置いてあるにゅ。\r\n"
       "{folder}vrelk.ini.rozazidi-rollback\r\n"
       "このファイルをほかの場所に移してから、もう一度「設定書込」を押すにゅ。"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClientFolder folder("permanent-rc5-first.ini");
    FolderMovedAway movedAway(folder);
    moved = &movedAway;
    row.beforeStart(folder);
    Program program(folder, TempFolder());
    if (*row.noticeTitle) {
      EXPECT_EQ(program.WaitBox(row.noticeTitle), WithPath(row.notice, folder));
      EXPECT_EQ(program.ShownWindow(kMainCaption), nullptr) << "the notice comes before the window";
      program.WaitIdle();
      Program::Screenshot(std::string("notice-") + row.name);
      folder.UnlockIni();
      program.AnswerBox(answer::kOk);
    }
    ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
    program.Retype(kTxtId, "mimi@example.jp");  // an unreadable start shows none
    row.refuse(folder);
    program.Click(kCmdWrite);
    EXPECT_EQ(program.WaitBox(kFailedTitle),
              "vrelk.iniに書き込めなかったにゅ。\r\n" + Narrow(folder.ini()) + "\r\n" +
                  WithPath(row.failure, folder));
    program.WaitIdle();
    Program::Screenshot(std::string("write-failed-") + row.name);
    program.AnswerBox(answer::kOk);
    EXPECT_TRUE(WaitUntil([&] { return program.FocusedId() == kCmdWrite; }));
    program.WaitIdle();
    EXPECT_TRUE(program.Running()) << "the window stays";
    row.mend(folder);
    EXPECT_EQ(folder.IniBytes(), Fixture("permanent-rc5-first.ini"));
    program.Click(kCmdQuit);
    EXPECT_TRUE(program.WaitExit());
  }
}

}  // namespace
}  // namespace e2e
