// rozaZIDI.exe started in a client folder and driven from outside with real
// input: mouse clicks at control centres and key presses, as a user would.
// Controls are found by their ID, 1000 + tab index (toolkit/win32/ControlIds.h);
// message boxes by their title, their text being the static with ID 65535 and
// their buttons having the IDs of the answers (1 OK, 6 Yes, 7 No).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/e2e/ClientFolder.h"
#include "tests/e2e/RealInput.h"
#include "tests/e2e/Waiting.h"

namespace e2e {

using WindowHandle = void*;  // an HWND of the program

namespace key {
// Virtual-key codes the scenarios press.
constexpr std::uint16_t kTab = 0x09, kReturn = 0x0D, kEscape = 0x1B, kSpace = 0x20, kEnd = 0x23,
                        kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28,
                        kDelete = 0x2E, kF4 = 0x73, kShift = 0x10, kControl = 0x11, kAlt = 0x12;
}  // namespace key

namespace answer {
constexpr int kOk = 1, kYes = 6, kNo = 7;
}


class Program {
 public:
  // Starts the program in the folder; a test fails when it cannot. The working
  // folder is the client folder unless another is given.
  explicit Program(const ClientFolder& folder, const std::wstring& workingFolder = {});
  ~Program();  // kills the program if it still runs
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The visible top-level window of the program with that caption, or null
  // when none shows in time.
  WindowHandle WaitWindow(std::string_view caption, int timeoutMs = kTimeoutMs);
  WindowHandle ShownWindow(std::string_view caption) const;  // no waiting
  bool HasAnyWindow() const;  // any visible top-level window of the program

  // Controls of the window last found by WaitWindow.
  WindowHandle Control(int id) const;
  static WindowHandle ControlOf(WindowHandle window, int id);
  std::string Text(int id) const;
  bool Checked(int id) const;
  bool Enabled(int id) const;
  int ListIndex(int id) const;     // the chosen entry of a drop-down list; -1 for none
  bool ListDropped(int id) const;  // whether its list is open
  int FocusedId() const;  // the control ID holding the keyboard focus; 0 if none

  // Real input.
  void Click(int id);  // a control of the current window
  void RightClick(int id);
  void ClickAt(WindowHandle hwnd, MouseButton button = MouseButton::Left);
  void ClickCloseBox();  // the close box of the current window
  void MovePointerAway();  // to a corner of the screen, over none of the program's windows
  void PressKey(std::uint16_t vk, std::uint16_t modifier = 0);
  void TypeText(std::string_view utf8);
  // Click into a text box, remove its text and type a new one.
  void Retype(int id, std::string_view utf8);

  // The message box with that title: its text, or an empty text with a test
  // failure when none shows in time.
  std::string WaitBox(std::string_view title, int timeoutMs = kTimeoutMs);
  bool BoxShown() const;  // any message box of the program
  bool MenuShown() const;  // a pop-up menu of the program, such as a text box's context menu
  // Clicks the button `id` of the box found last and waits until it is gone.
  void AnswerBox(int id);

  // Waits until the program has handled the input sent so far (WaitUntilIdle).
  void WaitIdle();

  bool WaitExit(int timeoutMs = kTimeoutMs);
  bool Running() const;
  std::uint32_t exitCode() const;

  // A picture of the whole virtual desktop as a 24-bit BMP; false on failure.
  static bool Screenshot(const std::string& name);

 private:
  void* process_ = nullptr;
  std::uint32_t processId_ = 0;
  WindowHandle window_ = nullptr;
  WindowHandle box_ = nullptr;
};

}  // namespace e2e
