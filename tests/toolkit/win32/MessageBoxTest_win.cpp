// The toolkit's message box styles as real Win32 message boxes: the buttons and
// icon each style shows, the button Enter presses, and the answer each button
// gives back, driven by real key presses from a second thread.
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/win32/MessageBoxStyle.h"
#include "toolkit/win32/Win32Toolkit.h"
#include "tests/e2e/RealInput.h"
#include "tests/e2e/Waiting.h"

namespace {

using toolkit::BoxAnswer;
using toolkit::BoxStyle;

constexpr wchar_t kTitle[] = L"箱にゅ";

HWND ShownBox() {
  HWND box = FindWindowW(L"#32770", kTitle);
  return box && IsWindowVisible(box) ? box : nullptr;
}

// The icon the box shows; null when it shows none.
HICON IconOf(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t cls[16] = {};
    GetClassNameW(child, cls, 16);
    if (_wcsicmp(cls, L"Static") != 0 || !IsWindowVisible(child)) continue;
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
    return reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
  }
  return nullptr;
}

std::vector<int> ButtonsOf(HWND box) {
  std::vector<int> ids;
  for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
    HWND b = GetDlgItem(box, id);
    if (b && IsWindowVisible(b)) ids.push_back(id);
  }
  return ids;
}

struct Seen {
  std::vector<int> buttons;
  HICON icon = nullptr;
};

// Shows a box of that style on this thread while a second one looks at it and
// closes it with a key press.
BoxAnswer ShowAndClose(BoxStyle style, WORD key, Seen& seen) {
  toolkit::Win32Toolkit tk;
  std::thread user([&] {
    if (!e2e::WaitUntil([] { return ShownBox() != nullptr && GetForegroundWindow() == ShownBox(); })) {
      ADD_FAILURE() << "no message box in the foreground";
      if (HWND box = ShownBox()) PostMessageW(box, WM_COMMAND, IDOK, 0);
      return;
    }
    HWND box = ShownBox();
    e2e::WaitUntilIdle(box);
    seen.buttons = ButtonsOf(box);
    seen.icon = IconOf(box);
    e2e::PressKey(key);
    if (!e2e::WaitUntil([&] { return !IsWindow(box); })) {
      ADD_FAILURE() << "the box stays open";
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
  });
  const BoxAnswer answer = tk.ShowMessage("一行目\r\n二行目", "箱にゅ", style);
  user.join();
  return answer;
}

const char* Describe(BoxAnswer a) {
  switch (a) {
    case BoxAnswer::Ok: return "Ok";
    case BoxAnswer::Yes: return "Yes";
    case BoxAnswer::No: return "No";
  }
  return "?";
}

// Enter presses the default button; Y and N the Yes and No buttons; Esc closes a
// box that has only OK, with OK.
TEST(MessageBoxStyles, EachStyleShowsItsButtonsAndIconAndAnswersByTheButtonPressed) {
  struct Row {
    const char* what;
    BoxStyle style;
    std::vector<int> buttons;
    LPCWSTR icon;  // a system icon, or null for none
    BoxAnswer byEnter;
    WORD other;  // another key, and what it answers
    BoxAnswer byOther;
  } rows[] = {
      {"OK, no icon", BoxStyle::Ok, {IDOK}, nullptr, BoxAnswer::Ok, VK_ESCAPE, BoxAnswer::Ok},
      {"Yes/No, question, Yes default", BoxStyle::YesNoQuestion, {IDYES, IDNO}, IDI_QUESTION,
       BoxAnswer::Yes, 'N', BoxAnswer::No},
      {"Yes/No, question, No default", BoxStyle::YesNoQuestionDefaultNo, {IDYES, IDNO}, IDI_QUESTION,
       BoxAnswer::No, 'Y', BoxAnswer::Yes},
      {"OK, exclamation", BoxStyle::Exclamation, {IDOK}, IDI_EXCLAMATION, BoxAnswer::Ok, VK_ESCAPE,
       BoxAnswer::Ok},
      {"OK, information", BoxStyle::Information, {IDOK}, IDI_INFORMATION, BoxAnswer::Ok, VK_ESCAPE,
       BoxAnswer::Ok},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Seen seen;
    const BoxAnswer byEnter = ShowAndClose(row.style, VK_RETURN, seen);
    EXPECT_STREQ(Describe(byEnter), Describe(row.byEnter)) << "Enter";
    // A box the system could not show (MessageBoxW answers 0) counts as answered with Enter.
    EXPECT_STREQ(Describe(toolkit::win32::AnswerOf(0, row.style)), Describe(byEnter));
    EXPECT_EQ(seen.buttons, row.buttons);
    const HICON expectedIcon = row.icon ? LoadIconW(nullptr, row.icon) : nullptr;
    EXPECT_EQ(seen.icon, expectedIcon);
    EXPECT_STREQ(Describe(ShowAndClose(row.style, row.other, seen)), Describe(row.byOther))
        << "the other key";
  }
}

}  // namespace
