// Start-up as the user sees it: the client check, the settings shown from the
// file, what a start that could not read the file says, and a second copy
// refused, bringing the first one to the front.
#include <windows.h>

#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/files/FileStore.h"
#include "platform/files/TempFileName.h"
#include "platform/win/WideText.h"

#include "tests/e2e/ClientFolder.h"
#include "tests/e2e/MainWindowIds.h"
#include "tests/e2e/Program.h"
#include "tests/e2e/WizardSteps.h"
#include "ui/Messages.h"

namespace e2e {
namespace {

using namespace main_window;
namespace messages = ui::messages;

TEST(Startup, WithoutTheClientTellsSoAndEnds) {
  ClientFolder folder("permanent-rc5-first.ini", Client::Missing);
  Program program(folder);
  EXPECT_EQ(program.WaitBox(messages::kClientMissingTitle), messages::kClientMissing);
  EXPECT_EQ(program.ShownWindow(kMainCaption), nullptr) << "the main window must never show";
  program.AnswerBox(answer::kOk);
  EXPECT_TRUE(program.WaitExit());
  EXPECT_EQ(folder.IniBytes(), Fixture("permanent-rc5-first.ini"));
}

TEST(Startup, ShowsTheSettingsOfTheFile) {
  // A settings file and what the window has to show for it. The empty fixture name is tested
  // through its first character, here and when the result is checked.
  struct Row {
    const char* fixture;  // empty: no vrelk.ini
    int project;          // the optProject element selected
    int network;          // the optNetwork element selected
    const char* address;
  };
  const Row rows[] = {
      {"", 0, 0, ""},                               // construction defaults
      {"dialup-ogr-first.ini", 2, 1, "mimi@example.jp"},  // OGR first, checks 2
      {"permanent-rc5-first.ini", 1, 0, "rin@example.jp"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(*row.fixture ? row.fixture : "no vrelk.ini");
    ClientFolder folder(row.fixture);
    Program program(folder);
    ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
    // Goes through the whole group, so two selected options fail as well as none: for project 2,
    // elements 0, 1 and 3 must be off.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(program.Checked(kOptProject[i]), i == row.project) << i;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(program.Checked(kOptNetwork[i]), i == row.network) << i;
    // Both buttons belong to the dial-up choice, element 1, and are disabled with element 0.
    EXPECT_EQ(program.Enabled(kCmdBufWiz), row.network == 1);
    EXPECT_EQ(program.Enabled(kCmdNetwork), row.network == 1);
    EXPECT_EQ(program.Text(kTxtId), row.address);
    EXPECT_EQ(program.FocusedId(), kTxtId);
    if (row.project == 2) Program::Screenshot("main-window");

    program.ClickCloseBox();
    EXPECT_TRUE(program.WaitExit()) << "the close box ends the program";
    EXPECT_FALSE(program.BoxShown());
    if (*row.fixture)
      EXPECT_EQ(folder.IniBytes(), Fixture(row.fixture)) << "closing writes nothing";
    else
      EXPECT_FALSE(folder.HasIni());
  }
}

// vrelk.ini deleted and made anew by another program just as the program
// starts: the window shows the file's values. The test keeps the program's
// turn at the file until the program has passed its check for a second copy
// (its instance mutex is there), so that the program looks for the file only
// after the test lets the turn go; the file comes back 50 ms later.
TEST(Startup, AFileMissingForAMomentIsShownWithItsValues) {
  ClientFolder folder("dialup-ogr-first.ini");
  const std::string bytes = folder.IniBytes();
  auto turn = std::make_unique<platform::FileTurn>();
  ASSERT_TRUE(platform::FileTurn::Take(platform::win::Narrow(folder.ini()), *turn).ok());
  ASSERT_TRUE(DeleteFileW(folder.ini().c_str()));
  Program program(folder);
  EXPECT_TRUE(WaitUntil([] {
    HANDLE instance = OpenMutexW(SYNCHRONIZE, FALSE, L"Local\\rozaZIDI.single-instance");
    if (instance != nullptr) CloseHandle(instance);
    return instance != nullptr;
  }));
  turn.reset();
  Sleep(50);  // the other program's gap between its delete and its new file
  const std::wstring made = folder.ini() + L".new";
  HANDLE file = CreateFileW(made.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  CloseHandle(file);
  ASSERT_TRUE(MoveFileW(made.c_str(), folder.ini().c_str())) << GetLastError();

  ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
  EXPECT_FALSE(program.BoxShown());
  EXPECT_EQ(program.Text(kTxtId), "mimi@example.jp");
  EXPECT_TRUE(program.Checked(kOptNetwork[1])) << "dial-up, as the file says";
  EXPECT_TRUE(program.Checked(kOptProject[2]));
  program.ClickCloseBox();
  EXPECT_TRUE(program.WaitExit());
  EXPECT_EQ(folder.IniBytes(), bytes);
}

// The whole of a small file; empty when it cannot be read.
std::string BytesOf(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes(4096, '\0');
  DWORD read = 0;
  if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

// The one file of the folder whose name begins so; empty when there is none.
std::wstring FileNamedLike(const std::wstring& folder, const std::wstring& start) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + start + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {};
  FindClose(search);
  return folder + found.cFileName;
}

// vrelk.ini torn by a save of ours cut short in place, its rollback copy
// damaged (one byte short), and a backup of ours with other bytes: the start
// says first that the copy could not be read, naming it, then where the
// backup's bytes were kept; only then does the window show.
TEST(Startup, CopiesKeptAreToldAfterTheNoticeThatTheCopyCouldNotBeRead) {
  ClientFolder folder("permanent-rc5-first.ini");
  ASSERT_TRUE(CreateHardLinkW((folder.path() + L"second-name.ini").c_str(), folder.ini().c_str(), nullptr));
  struct Crash {};
  int asked = 0;
  try {
    static_cast<void>(platform::ReplaceFileAtomically(
        platform::win::Narrow(folder.ini()), [&](const platform::ByteSink& sink) {
          sink("[parameters]\r\nid=half@written\r\n");
          if (++asked == 2) throw Crash{};  // the first time fills the rollback copy, the second the file
        }));
    FAIL() << "the save was not cut short";
  } catch (const Crash&) {
  }
  const std::wstring rollback = folder.path() + L"vrelk.ini.rozazidi-rollback";
  HANDLE copy = CreateFileW(rollback.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(copy, INVALID_HANDLE_VALUE) << GetLastError();
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(copy, &size));
  size.QuadPart -= 1;
  EXPECT_TRUE(SetFilePointerEx(copy, size, nullptr, FILE_BEGIN) && SetEndOfFile(copy));
  CloseHandle(copy);
  const std::string backup = "[parameters]\r\nid=backed@example.jp\r\n";
  const std::wstring backupPath =
      folder.path() + platform::win::Widen(platform::temp_name::MakeBackup("vrelk.ini", 0x0badc0de));
  HANDLE made = CreateFileW(backupPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE) << GetLastError();
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(made, backup.data(), static_cast<DWORD>(backup.size()), &written, nullptr));
  CloseHandle(made);

  Program program(folder);
  const std::string path = platform::win::Narrow(folder.path());
  EXPECT_EQ(program.WaitBox(messages::kRollbackUnreadableAtStartTitle),
            messages::RollbackUnreadableAtStart(path + "vrelk.ini.rozazidi-rollback"));
  program.WaitIdle();
  Program::Screenshot("notice-rollback-damaged");
  program.AnswerBox(answer::kOk);
  const std::string kept = program.WaitBox(messages::kKeptCopiesTitle);
  const std::wstring saved = FileNamedLike(folder.path(), L"vrelk.ini.rozazidi-saved-");
  ASSERT_FALSE(saved.empty()) << "the backup's bytes are kept under a name of their own";
  EXPECT_EQ(BytesOf(saved), backup);
  EXPECT_EQ(kept, messages::KeptCopies({platform::win::Narrow(saved)}));
  EXPECT_EQ(program.ShownWindow(kMainCaption), nullptr) << "the notices come before the window";
  program.WaitIdle();
  Program::Screenshot("notice-kept-copies");
  program.AnswerBox(answer::kOk);
  ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
  EXPECT_EQ(program.Text(kTxtId), "") << "the beginner values";
  program.ClickCloseBox();
  EXPECT_TRUE(program.WaitExit());
  EXPECT_EQ(BytesOf(rollback).size(), static_cast<std::size_t>(size.QuadPart)) << "the damaged copy left as it is";
}

// A window of another program, in front of the given one and larger: the
// test's own, on a thread of its own that answers its messages as a program's
// window does.
class CoveringWindow {
 public:
  explicit CoveringWindow(WindowHandle under) {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, under, ready] {
      threadId_ = GetCurrentThreadId();
      RECT r{};
      GetWindowRect(static_cast<HWND>(under), &r);
      hwnd_ = CreateWindowExW(0, L"STATIC", L"another program", WS_POPUP | WS_BORDER | WS_VISIBLE,
                              r.left - 40, r.top - 40, r.right - r.left + 80, r.bottom - r.top + 80,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
      SetForegroundWindow(hwnd_);
      SetEvent(ready);
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      DestroyWindow(hwnd_);
    });
    WaitForSingleObject(ready, kTimeoutMs);
    CloseHandle(ready);
  }
  ~CoveringWindow() {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  CoveringWindow(const CoveringWindow&) = delete;
  CoveringWindow& operator=(const CoveringWindow&) = delete;

  HWND hwnd() const { return hwnd_; }

 private:
  std::thread thread_;
  DWORD threadId_ = 0;
  HWND hwnd_ = nullptr;
};

// A second copy ends without a window or box of its own, and the user finds the
// first one in front: its main window, restored if it was minimised, or the
// wizard open over it.
TEST(Startup, ASecondCopyEndsSilentlyAndBringsTheFirstToTheFront) {
  // Each time another program's window comes in front of it too.
  enum class Away { Minimised, Covered, CoveredWithTheWizardOpen };
  struct Row {
    const char* name;
    Away away;
  };
  const Row rows[] = {
      {"minimised", Away::Minimised},
      {"covered by another window", Away::Covered},
      {"the wizard open, covered", Away::CoveredWithTheWizardOpen},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClientFolder folder("dialup-ogr-first.ini");
    Program first(folder);
    HWND main = static_cast<HWND>(first.WaitWindow(kMainCaption));
    ASSERT_NE(main, nullptr);
    HWND expected = main;
    if (row.away == Away::CoveredWithTheWizardOpen) {
      ASSERT_TRUE(OpenWizard(first));
      expected = static_cast<HWND>(first.ShownWindow(kWizardCaption));
    }
    if (row.away == Away::Minimised) {
      ShowWindow(main, SW_MINIMIZE);
      ASSERT_TRUE(WaitUntil([&] { return IsIconic(main); }));
    }
    // Another program in front, also of a minimised window, which may stay active.
    CoveringWindow cover(main);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == cover.hwnd(); }));
    first.WaitIdle();

    Program second(folder);
    bool showedSomething = false;
    const bool ended = WaitUntil([&] {
      showedSomething = showedSomething || second.HasAnyWindow();
      return !second.Running();
    });
    EXPECT_TRUE(ended);
    EXPECT_FALSE(showedSomething) << "the second copy showed a window or a box";
    EXPECT_EQ(second.exitCode(), 0u);

    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == expected; }))
        << "the first copy's window is not in front";
    EXPECT_FALSE(IsIconic(main));
    EXPECT_TRUE(IsWindowVisible(expected));
    EXPECT_TRUE(first.Running());
    EXPECT_FALSE(first.BoxShown());
    if (row.away == Away::Covered) Program::Screenshot("second-copy-brings-the-first-forward");
  }
}

}  // namespace
}  // namespace e2e
