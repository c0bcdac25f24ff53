/*
 * Starts the program as a child process, finds its windows from outside by process ID, class and
 * caption, and drives them with system-wide input. The constructor keeps the process handle and
 * ID. WaitWindow picks the current window, on which Control, the state readers, Click and TypeText
 * then work, so it has to succeed first. WaitBox likewise picks the box that AnswerBox answers and
 * that PressKey prefers while it exists. The program runs at its own pace, so results are polled
 * with WaitUntil, and what goes wrong becomes a non-fatal test failure.
 */
#include "tests/e2e/Program.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/WideText.h"
#include "tests/e2e/RealInput.h"

namespace e2e {

using platform::win::Narrow;
using platform::win::Widen;
namespace {

HWND H(WindowHandle h) { return static_cast<HWND>(h); }

// A failed read gives n = 0 or less and so an empty string. Longer texts are cut at 2047
// characters, as the buffer also holds the ending null.
std::string WindowText(HWND hwnd) {
  wchar_t text[2048];
  const int n = GetWindowTextW(hwnd, text, 2048);
  return Narrow(std::wstring_view(text, static_cast<size_t>(n > 0 ? n : 0)));
}

// What to look for and what was found, passed through the single LPARAM of EnumWindows. It can
// live on the caller's stack because EnumWindows returns after its last callback.
struct TopLevelSearch {
  DWORD processId;
  const wchar_t* className;  // null: any
  std::wstring caption;      // empty: any
  HWND found = nullptr;
};

// TRUE goes on to the next window, FALSE ends the search, so the first window that passes the
// process, visibility, class and caption tests is taken.
BOOL CALLBACK MatchTopLevel(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<TopLevelSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != search->processId || !IsWindowVisible(hwnd)) return TRUE;
  if (search->className) {
    wchar_t cls[64];
    GetClassNameW(hwnd, cls, 64);
    if (std::wstring_view(cls) != search->className) return TRUE;
  }
  if (!search->caption.empty()) {
    // The caption has to match in full; a part of it is not enough.
    wchar_t text[256];
    GetWindowTextW(hwnd, text, 256);
    if (search->caption != text) return TRUE;
  }
  search->found = hwnd;
  return FALSE;
}

// Null for the class or an empty caption drops that test: with both dropped, any visible top-level
// window of the process is found.
HWND FindTopLevel(DWORD pid, const wchar_t* className, std::string_view caption) {
  TopLevelSearch search{pid, className, Widen(caption)};
  EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Keyboard input goes to the foreground window; make it the program's.
void BringToFront(HWND hwnd) {
  // The switch may take a moment or be refused by the system, so up to 2 seconds are allowed for
  // it. Input sent earlier would go to whichever window is still in front.
  if (!hwnd || GetForegroundWindow() == hwnd) return;
  SetForegroundWindow(hwnd);
  WaitUntil([&] { return GetForegroundWindow() == hwnd; }, 2000);
}

// Walks the direct children for the static with ID 65535. Masking to 16 bits makes -1 and 65535
// compare equal. Null means that the box has no such child yet.
HWND BoxText(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if ((GetDlgCtrlID(child) & 0xFFFF) == 0xFFFF) return child;
  }
  return nullptr;
}

// Named after the running test, for a look at what the screen showed instead.
void ScreenshotOfFailure(const char* what) {
  // There is no current test outside a running one, hence the null checks. WaitBox failing in
  // Keyboard.X, for example, gives the name "failed-Keyboard.X-no-box".
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("failed-") + (test ? test->test_suite_name() : "") + "." +
                     (test ? test->name() : "") + "-" + what;
  Program::Screenshot(name);
}

}  // namespace

// A constructor cannot use the fatal ASSERT macros, so a failed start is reported with EXPECT and
// leaves process_ null, which the methods using the handle test for.
Program::Program(const ClientFolder& folder, const std::wstring& workingFolder) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // Quoted, so that a folder name with spaces stays one argument. CreateProcessW may write into
  // the command line, which is why it gets data() of a string of its own.
  std::wstring commandLine = L"\"" + folder.program() + L"\"";
  // Wine now and then fails a start with an internal error; that is not the
  // program's doing, so it gets another go.
  BOOL started = FALSE;
  DWORD error = 0;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    started = CreateProcessW(folder.program().c_str(), commandLine.data(), nullptr, nullptr,
                             FALSE, 0, nullptr,
                             workingFolder.empty() ? folder.path().c_str() : workingFolder.c_str(), &si, &pi);
    // Read at once, before another call can overwrite it; the message then shows the error of the
    // last attempt.
    if (!started) error = GetLastError();
  }
  EXPECT_TRUE(started) << "cannot start the program, error " << error;
  if (!started) return;
  // Closing the thread handle does not end the thread. The process handle is kept until the
  // destructor, which also keeps the system from giving the process ID to another process.
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  processId_ = pi.dwProcessId;
}

// TerminateProcess returns before the process is gone, so its end is waited for. The tests declare
// the ClientFolder before the Program, so the folder is destroyed after this has run.
Program::~Program() {
  if (!process_) return;
  if (Running()) {
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, kTimeoutMs);
  }
  CloseHandle(process_);
}

// One look that leaves window_ as it is, unlike WaitWindow. That suits checks that a window does
// not show.
WindowHandle Program::ShownWindow(std::string_view caption) const {
  return FindTopLevel(processId_, nullptr, caption);
}

bool Program::HasAnyWindow() const { return FindTopLevel(processId_, nullptr, {}) != nullptr; }

WindowHandle Program::WaitWindow(std::string_view caption, int timeoutMs) {
  HWND found = nullptr;
  // The assignment inside the condition keeps the handle of the last look. On a timeout window_
  // stays at the previous window.
  WaitUntil([&] { return (found = FindTopLevel(processId_, nullptr, caption)) != nullptr; },
            timeoutMs);
  if (found) {
    window_ = found;
    // Input sent before the program waits in its message loop can be lost.
    if (process_) WaitForInputIdle(process_, 5000);
    BringToFront(found);
  }
  return found;
}

WindowHandle Program::Control(int id) const { return ControlOf(window_, id); }

// GetDlgItem searches the direct children of the window, so a control nested in another one would
// not be found.
WindowHandle Program::ControlOf(WindowHandle window, int id) {
  return window ? GetDlgItem(H(window), id) : nullptr;
}

// GetWindowText does not ask another process's control for its text.
std::string Program::Text(int id) const {
  wchar_t text[2048];
  DWORD_PTR length = 0;
  // The system copies the WM_GETTEXT buffer between the processes. The 2 second limit and
  // SMTO_ABORTIFHUNG keep a hung program from hanging the test; the result is then empty, just
  // like that of an empty box.
  if (!SendMessageTimeoutW(H(Control(id)), WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text),
                           SMTO_ABORTIFHUNG, 2000, &length))
    return {};
  return Narrow(std::wstring_view(text, static_cast<size_t>(length)));
}

// A sent message can overtake input still in the queue, so right after a click this may give the
// old state; the tests poll it with WaitUntil.
bool Program::Checked(int id) const {
  return SendMessageW(H(Control(id)), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Looks at the control's own disabled state: a control in a window that a message box has disabled
// still counts as enabled.
bool Program::Enabled(int id) const { return IsWindowEnabled(H(Control(id))) != FALSE; }

int Program::ListIndex(int id) const {
  return static_cast<int>(SendMessageW(H(Control(id)), CB_GETCURSEL, 0, 0));
}

bool Program::ListDropped(int id) const {
  return SendMessageW(H(Control(id)), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

// GetFocus knows just the focus of the calling thread, so the window's thread is asked through
// GetGUIThreadInfo. A message box run by that thread can hold the focus too, and then the ID is
// that of its button.
int Program::FocusedId() const {
  if (!window_) return 0;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(H(window_), nullptr), &info) || !info.hwndFocus)
    return 0;
  return GetDlgCtrlID(info.hwndFocus);
}

void Program::Click(int id) {
  HWND control = H(Control(id));
  EXPECT_TRUE(control) << "no control " << id;
  if (control) ClickAt(control);
}

void Program::RightClick(int id) {
  HWND control = H(Control(id));
  EXPECT_TRUE(control) << "no control " << id;
  if (control) ClickAt(control, MouseButton::Right);
}

// A control cannot be the foreground window itself, so its top-level window is raised: the box for
// a button of a message box, not the main window behind it.
void Program::ClickAt(WindowHandle hwnd, MouseButton button) {
  BringToFront(GetAncestor(H(hwnd), GA_ROOT));
  ClickCentreOf(hwnd, button);
}

void Program::ClickCloseBox() {
  HWND w = H(window_);
  BringToFront(w);
  TITLEBARINFOEX bar{};
  bar.cbSize = sizeof bar;
  SendMessageW(w, WM_GETTITLEBARINFOEX, 0, reinterpret_cast<LPARAM>(&bar));
  RECT close = bar.rgrect[5];  // the close button
  // The structure starts zeroed, so a window that does not fill it in leaves an empty rectangle
  // and leads to the fallback. With right 500, top 100, a caption of 22 and a frame of 3 that
  // gives 475 to 497 across and 103 to 125 down, and the click lands at 486,114.
  if (IsRectEmpty(&close)) {
    // Fall back to where the close box sits: the right end of the caption.
    RECT r{};
    GetWindowRect(w, &r);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    const int frame = GetSystemMetrics(SM_CXFIXEDFRAME);
    close = RECT{r.right - frame - caption, r.top + frame, r.right - frame, r.top + frame + caption};
  }
  ClickScreen(ScreenPoint{(close.left + close.right) / 2, (close.top + close.bottom) / 2});
}

// The virtual desktop starts at negative coordinates when a screen lies left of or above the
// primary one: an origin of -1920,0 gives -1918,2.
void Program::MovePointerAway() {
  MovePointer(ScreenPoint{GetSystemMetrics(SM_XVIRTUALSCREEN) + 2, GetSystemMetrics(SM_YVIRTUALSCREEN) + 2});
}

void Program::PressKey(std::uint16_t vk, std::uint16_t modifier) {
  // A box closed by a key rather than by AnswerBox leaves box_ set, so IsWindow decides whether it
  // still takes the keys. After its end they go to the current window again.
  BringToFront(box_ && IsWindow(H(box_)) ? H(box_) : H(window_));
  // The qualifier is needed: the member hides the free function of the same name, and without it
  // this would call itself.
  e2e::PressKey(vk, modifier);
}

void Program::TypeText(std::string_view utf8) {
  BringToFront(H(window_));
  for (wchar_t ch : Widen(utf8)) {
    // KEYEVENTF_UNICODE sends the UTF-16 unit itself in wScan, so the text does not depend on the
    // keyboard layout. A character outside the basic plane goes out as two units, one after the
    // other.
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wScan = in[1].ki.wScan = static_cast<WORD>(ch);
    in[0].ki.dwFlags = KEYEVENTF_UNICODE;
    in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof in[0]);
  }
}

void Program::Retype(int id, std::string_view utf8) {
  Click(id);
  EXPECT_TRUE(WaitUntil([&] { return FocusedId() == id; })) << "no focus on " << id;
  // The click leaves the caret somewhere in the text, so End comes first and Shift+Home then
  // selects the whole line. Typing waits until the box is empty, or old and new text could mix.
  PressKey(key::kEnd);
  PressKey(key::kHome, key::kShift);
  PressKey(key::kDelete);
  EXPECT_TRUE(WaitUntil([&] { return Text(id).empty(); })) << "text of " << id << " stays";
  TypeText(utf8);
  if (!WaitUntil([&] { return Text(id) == utf8; })) {
    ADD_FAILURE() << "typed text of " << id << ": " << Text(id);
    ScreenshotOfFailure("typing");
  }
}

std::string Program::WaitBox(std::string_view title, int timeoutMs) {
  HWND box = nullptr;
  WaitUntil([&] { return (box = FindTopLevel(processId_, L"#32770", title)) != nullptr; },
            timeoutMs);
  // Set on failure too, so that AnswerBox and PressKey do not go on with an earlier box.
  box_ = box;
  EXPECT_TRUE(box) << "no message box titled " << title;
  if (!box) {
    ScreenshotOfFailure("no-box");
    return {};
  }
  // The text is set while the box is built; wait until it shows.
  HWND text = nullptr;
  // Has a time limit of its own, so the whole call can take up to twice timeoutMs.
  WaitUntil([&] { return (text = BoxText(box)) != nullptr && IsWindowVisible(box); }, timeoutMs);
  return text ? WindowText(text) : std::string();
}

// #32770 is the system's class for dialogs, so any visible dialog of the program counts; #32768
// below is the class of pop-up menus.
bool Program::BoxShown() const { return FindTopLevel(processId_, L"#32770", {}) != nullptr; }

bool Program::MenuShown() const { return FindTopLevel(processId_, L"#32768", {}) != nullptr; }

void Program::AnswerBox(int id) {
  HWND box = H(box_);
  HWND button = box ? GetDlgItem(box, id) : nullptr;
  EXPECT_TRUE(button) << "no button " << id << " on the message box";
  if (!button) return;
  // Hidden counts as gone, since a window can disappear from the screen before it is destroyed.
  auto gone = [&] { return !IsWindow(box) || !IsWindowVisible(box); };
  // A click is repeated only on a box still open once the program has handled
  // all its input: one repeated while the first is still on its way would land
  // on the window beneath once the box closes.
  for (int attempt = 0; attempt < 3 && !gone(); ++attempt) {
    ClickAt(button);
    if (WaitUntil(gone)) break;
    WaitUntilIdle(box, process_);
  }
  if (!gone()) {
    ADD_FAILURE() << "the message box stays open";
    ScreenshotOfFailure("box-stays");
  }
  // Forgotten even if it stays open, so later keys go to the current window.
  box_ = nullptr;
}

void Program::WaitIdle() {
  if (!process_) return;
  HWND window = H(window_);
  // The current window may have closed meanwhile, as the wizard does; any visible window of the
  // program then stands in.
  if (!window || !IsWindow(window)) window = FindTopLevel(processId_, nullptr, {});
  WaitUntilIdle(window, process_);
}

// The process handle becomes signalled when the program ends. False means a timeout or a program
// that never started.
bool Program::WaitExit(int timeoutMs) {
  return process_ && WaitForSingleObject(process_, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0;
}

bool Program::Running() const {
  return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

// STILL_ACTIVE comes back while the program runs and also when none was started, so call this
// after WaitExit has returned true.
std::uint32_t Program::exitCode() const {
  DWORD code = STILL_ACTIVE;
  if (process_) GetExitCodeProcess(process_, &code);
  return code;
}

bool Program::Screenshot(const std::string& name) {
  const char* dir = std::getenv("ROZAZIDI_SCREENSHOTS");
  // Without the variable no picture is taken, so tests can call this unconditionally.
  if (!dir || !*dir) return false;
  const std::wstring folder = HostPath(dir);
  CreateDirectoryW(folder.c_str(), nullptr);

  // What is still waiting to be painted (a message box's text) is painted first.
  RedrawWindow(GetDesktopWindow(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, x, y, SRCCOPY);
  // GetDIBits requires that the bitmap is not selected into a device context, so it is taken out
  // before its pixels are read.
  SelectObject(memory, old);

  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = w;
  info.biHeight = h;  // bottom-up, as BMP files store rows
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  // BMP rows are padded to a multiple of 4 bytes: a width of 1366 needs 4098 bytes and gets 4100.
  const int stride = (w * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<size_t>(stride) * static_cast<size_t>(h));
  const int rows = GetDIBits(memory, bitmap, 0, static_cast<UINT>(h), pixels.data(),
                             reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  // Checked after the GDI objects are released, so that this return leaks none.
  if (rows != h) return false;

  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  std::ofstream out((folder + L"\\" + Widen(name) + L".bmp").c_str(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  // A failed open or write leaves the stream in a failed state, so one check covers them together.
  return static_cast<bool>(out);
}

}  // namespace e2e
