// A vrelk.ini in UTF-8 or UTF-16 keeps its text: the window shows the address
// exactly, whatever the ANSI code page (932 by default; the same rows run
// under 1252 as e2e_unicode_cp1252), and a write leaves it as it was or
// stores the new one exactly.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/ClientFolder.h"
#include "tests/e2e/MainWindowIds.h"
#include "tests/e2e/Program.h"
#include "ui/Messages.h"

namespace e2e {
namespace {

using namespace main_window;
namespace messages = ui::messages;

unsigned ExpectedCodePage() {
  const char* number = std::getenv("ROZAZIDI_ANSI_CODE_PAGE");
  return number != nullptr && *number != '\0' ? static_cast<unsigned>(std::atoi(number)) : 932;
}

void WriteAndEnd(Program& program) {
  program.Click(kCmdWrite);
  EXPECT_EQ(program.WaitBox(messages::kAboutTitle), messages::WriteSucceeded());
  program.AnswerBox(answer::kOk);
  EXPECT_TRUE(program.WaitExit());
}

TEST(UnicodeFile, ShowsTheAddressExactlyAndAFullWriteKeepsIt) {
  ASSERT_EQ(GetACP(), ExpectedCodePage());
  struct Row {
    const char* fixture;
    const char* address;
  };
  // é is in code page 1252 but not in 932; Korean and the emoji (a surrogate
  // pair in UTF-16) are in neither.
  const Row rows[] = {
      {"permanent-utf8-cafe", "café@example.fr"},
      {"permanent-utf8-korean", "한국-😀@example.kr"},
      {"permanent-utf16le-korean", "한국-😀@example.kr"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fixture);
    const std::string fixture = std::string(row.fixture) + ".ini";
    ClientFolder folder(fixture);
    Program program(folder);
    ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
    EXPECT_EQ(program.Text(kTxtId), row.address);
    program.WaitIdle();
    Program::Screenshot(std::string("unicode-") + row.fixture + "-cp" + std::to_string(GetACP()));
    WriteAndEnd(program);
    EXPECT_EQ(folder.IniBytes(), Fixture("written/" + std::string(row.fixture) + ".full.ini"));
  }
}

// The address check asks the file loaded, not the code page: a UTF-8 file
// takes a typed Korean address, and stores it exactly. (Typed without an
// emoji: Wine's SendInput does not pass a surrogate pair on as one character.)
TEST(UnicodeFile, ATypedAddressOutsideTheCodePageIsStoredExactly) {
  ASSERT_EQ(GetACP(), ExpectedCodePage());
  ClientFolder folder("permanent-utf8-cafe.ini");
  Program program(folder);
  ASSERT_NE(program.WaitWindow(kMainCaption), nullptr);
  program.Retype(kTxtId, "한국-é@example.kr");
  WriteAndEnd(program);
  std::string expected = Fixture("written/permanent-utf8-cafe.full.ini");
  const std::string old = "id=café@example.fr";
  ASSERT_NE(expected.find(old), std::string::npos);
  expected.replace(expected.find(old), old.size(), "id=한국-é@example.kr");
  EXPECT_EQ(folder.IniBytes(), expected);
}

}  // namespace
}  // namespace e2e
