// No message box of the program breaks a line of its own: every line of every
// box of its own making, as the program makes it (ui::messages), paths
// included, is no wider than the widest text
// a real message box gets on this screen (1024x768 under the test desktop),
// measured in the message box's font (the system's message font, the font the
// box really draws with, and the message font with each fallback face the
// windows use in its place). A line wider than that would be broken wherever
// the box ends, mid-word.
#include "tests/toolkit/win32/MessageLinesFit.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "config/SystemServices.h"
#include "platform/win/WideText.h"
#include "tests/e2e/Program.h"
#include "tests/e2e/Waiting.h"
#include "toolkit/win32/Win32Toolkit.h"
#include "ui/Messages.h"

namespace toolkit_test {
namespace {

namespace messages = ui::messages;
using config::FailureCause;
using platform::win::Narrow;
using platform::win::Widen;

constexpr char kTitle[] = "行の幅にゅ";
constexpr int kBoxTextId = 0xFFFF;  // the static holding a message box's text

struct Box {
  std::string name;  // also the screenshot's name
  std::string text;
};

// Paths as long as a client under Program Files gives them, and one under a
// user's folder of a Japanese name.
const std::string kIni = "C:\\Program Files (x86)\\vrelk\\vrelk.ini";
const std::string kSaved = kIni + ".rozazidi-saved-20261224-093015";
const std::string kUsersIni = "C:\\Users\\山田太郎\\Documents\\vrelk クライアント\\vrelk.ini";

// Every box of the program's own making. The boxes whose texts the windows'
// design gives word for word (the address and number checks, the questions,
// the success message, the about text, the router notes) are shown as given.
std::vector<Box> EveryOwnBox() {
  std::vector<Box> boxes = {
      {"address-line-break", messages::UnusableCharacters({"\r", "\n"})},
      {"address-letters", messages::UnusableCharacters({"ä", "ö", "ü", "ß"})},
      {"too-large", std::string(messages::kTooLarge)},
      {"unreadable-at-start", messages::UnreadableAtStart(kIni)},
      {"rollback-unreadable-at-start", messages::RollbackUnreadableAtStart(kIni + ".rozazidi-rollback")},
      {"busy-at-start", messages::BusyAtStart(kIni)},
      {"kept-copies", messages::KeptCopies({kSaved, kSaved})},
  };
  // Every cause up to the last, Other; each names a file, as some do.
  for (int cause = static_cast<int>(FailureCause::None) + 1; cause <= static_cast<int>(FailureCause::Other);
       ++cause) {
    boxes.push_back({"write-failed-" + std::to_string(cause),
                     messages::WriteFailed(kIni, config::Status::Failed(static_cast<FailureCause>(cause), "", kSaved))});
  }
  boxes.push_back({"write-failed-users-folder",
                   messages::WriteFailed(kUsersIni, config::Status::Failed(FailureCause::NameTaken, "",
                                                                            kUsersIni + ".rozazidi-rollback"))});
  return boxes;
}

std::vector<std::wstring> LinesOf(const std::string& text) {
  std::vector<std::wstring> lines;
  std::string::size_type start = 0;
  for (;;) {
    const auto end = text.find("\r\n", start);
    lines.push_back(Widen(text.substr(start, end == std::string::npos ? end : end - start)));
    if (end == std::string::npos) return lines;
    start = end + 2;
  }
}

int WidthOf(HDC dc, HFONT font, const std::wstring& line) {
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &r,
            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  return r.right;
}

// Shows the text in a real message box of the program's toolkit, hands the box
// to `look` while it shows, then closes it.
void WhileShown(const std::string& text, const std::function<void(HWND)>& look) {
  toolkit::Win32Toolkit tk;
  const std::wstring title = Widen(kTitle);
  std::thread watcher([&] {
    HWND box = nullptr;
    if (!e2e::WaitUntil([&] { return (box = FindWindowW(L"#32770", title.c_str())) && IsWindowVisible(box); })) {
      ADD_FAILURE() << "no message box shows";
      return;
    }
    e2e::WaitUntilIdle(box);
    look(box);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  tk.ShowMessage(text, kTitle, toolkit::BoxStyle::Exclamation);
  watcher.join();
}

struct Room {
  int width = 0;          // the widest text a box gets
  HFONT boxFont = nullptr;  // the font its text is drawn with (owned by the box's window class)
};

// A text far too long for one line fills a box's text as wide as boxes get.
Room WidestBox() {
  Room room;
  std::string longLine;
  for (int i = 0; i < 200; ++i) longLine += "あ";
  WhileShown(longLine, [&](HWND box) {
    HWND text = GetDlgItem(box, kBoxTextId);
    RECT client{};
    GetClientRect(text, &client);
    room.width = client.right;
    LOGFONTW logical{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)), sizeof logical, &logical);
    room.boxFont = CreateFontIndirectW(&logical);
  });
  return room;
}

HFONT WithFace(LOGFONTW font, const std::wstring& face) {
  face.copy(font.lfFaceName, std::min<size_t>(face.size(), LF_FACESIZE - 1));
  font.lfFaceName[std::min<size_t>(face.size(), LF_FACESIZE - 1)] = 0;
  return CreateFontIndirectW(&font);
}

}  // namespace

void ExpectMessageLinesFit(int dpi, const std::wstring& fallbackFace, bool screenshots) {
  const Room room = WidestBox();
  ASSERT_GT(room.width, 0);
  ASSERT_LT(room.width, GetSystemMetrics(SM_CXSCREEN)) << "the long line was not broken at all";

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  struct Font {
    std::string name;
    HFONT font;
  };
  const Font fonts[] = {
      {"the message font " + Narrow(metrics.lfMessageFont.lfFaceName), CreateFontIndirectW(&metrics.lfMessageFont)},
      {"the box's own font", room.boxFont},
      {"the message font in " + Narrow(fallbackFace), WithFace(metrics.lfMessageFont, fallbackFace)},
  };
  std::cout << "message boxes at " << dpi << " DPI on a " << GetSystemMetrics(SM_CXSCREEN) << " px screen: text "
            << room.width << " px wide at most, message font " << -metrics.lfMessageFont.lfHeight << " px\n";

  HDC dc = GetDC(nullptr);
  int widest = 0;
  std::wstring widestLine;
  for (const Box& box : EveryOwnBox()) {
    SCOPED_TRACE(box.name);
    for (const Font& font : fonts) {
      for (const std::wstring& line : LinesOf(box.text)) {
        const int width = WidthOf(dc, font.font, line);
        EXPECT_LE(width, room.width) << Narrow(line) << " is " << width << " px in " << font.name;
        if (width > widest) widest = width, widestLine = line;
      }
    }
    if (!screenshots) continue;
    // As really shown: as many lines as the text has, in a picture to look at.
    WhileShown(box.text, [&](HWND shown) {
      HWND text = GetDlgItem(shown, kBoxTextId);
      RECT client{};
      GetClientRect(text, &client);
      HDC textDc = GetDC(text);
      HGDIOBJ old = SelectObject(textDc, reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)));
      TEXTMETRICW tm{};
      GetTextMetricsW(textDc, &tm);
      const int lines = static_cast<int>(LinesOf(box.text).size());
      SelectObject(textDc, old);
      ReleaseDC(text, textDc);
      EXPECT_LT(client.bottom, (lines + 1) * tm.tmHeight) << "a line is broken in the box as shown";
      RedrawWindow(shown, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
      e2e::Program::Screenshot("box-" + box.name + "-" + std::to_string(dpi) + "dpi");
    });
  }
  ReleaseDC(nullptr, dc);
  std::cout << "  widest line " << widest << " px in " << Narrow(fallbackFace) << " or the message font: "
            << Narrow(widestLine) << "\n";
  for (const Font& font : fonts) DeleteObject(font.font);
}

}  // namespace toolkit_test
