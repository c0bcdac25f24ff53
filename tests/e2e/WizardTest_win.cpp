// The buffer wizard as a modal window over the main one: its checks keep the
// focus, and leaving it without OK changes nothing.
#include <gtest/gtest.h>

#include <functional>

#include "tests/e2e/ClientFolder.h"
#include "tests/e2e/MainWindowIds.h"
#include "tests/e2e/Program.h"
#include "tests/e2e/WizardSteps.h"
#include "ui/Messages.h"

namespace e2e {
namespace {

namespace messages = ui::messages;

// Cancel closes the wizard, and the main window's quit button ends the program.
void CancelThenQuit(Program& program) {
  program.Click(wizard::kCancel);
  ASSERT_TRUE(BackInTheMainWindow(program));
  program.Click(main_window::kCmdQuit);
  EXPECT_TRUE(program.WaitExit());
}

// Once the wizard has closed without OK: the main window takes input again, the
// wizard counts as not run, and quitting leaves the file as it was.
void ExpectNotRunThenQuit(Program& program, const ClientFolder& folder) {
  ASSERT_TRUE(BackInTheMainWindow(program));
  program.Click(main_window::kCmdWrite);
  EXPECT_EQ(program.WaitBox(messages::kAbortTitle), messages::WizardNotRunQuestion());
  program.AnswerBox(answer::kYes);
  program.Click(main_window::kCmdQuit);
  EXPECT_TRUE(program.WaitExit());
  EXPECT_EQ(folder.IniBytes(), Fixture("dialup-ogr-first.ini"));
}

TEST(Wizard, RefusedHoursKeepTheFocusAndEscOrTheCloseBoxChangeNothing) {
  struct Row {
    const char* name;
    std::function<void(Program&)> leave;
  };
  const Row rows[] = {
      {"Esc", [](Program& p) { p.PressKey(key::kEscape); }},
      {"close box", [](Program& p) { p.ClickCloseBox(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClientFolder folder("dialup-ogr-first.ini");
    Program program(folder);
    ASSERT_TRUE(OpenWizard(program));

    program.Retype(wizard::kTxtWorking, "25");
    for (int button : {wizard::kOk, wizard::kCancel}) {  // no control is exempt
      program.Click(button);
      EXPECT_EQ(program.WaitBox(messages::kWrongTitle), messages::kOnly24Hours);
      program.AnswerBox(answer::kOk);
      EXPECT_TRUE(WaitUntil([&] { return program.FocusedId() == wizard::kTxtWorking; }));
      program.WaitIdle();
      EXPECT_NE(program.ShownWindow(kWizardCaption), nullptr) << "the click was swallowed";
      EXPECT_EQ(program.FocusedId(), wizard::kTxtWorking);
    }

    row.leave(program);  // with the hours still refused: no check on the way out
    EXPECT_TRUE(WaitUntil([&] { return program.ShownWindow(kWizardCaption) == nullptr; }));
    EXPECT_FALSE(program.BoxShown());

    ExpectNotRunThenQuit(program, folder);
  }
}

// A right click into the other field opens its context menu, which takes the
// focus: a way out of the field like any other.
TEST(Wizard, ARightClickIntoTheOtherFieldRunsTheCheck) {
  ClientFolder folder("dialup-ogr-first.ini");
  Program program(folder);
  ASSERT_TRUE(OpenWizard(program));

  program.Retype(wizard::kTxtWorking, "25");
  program.RightClick(wizard::kTxtCpu);
  EXPECT_EQ(program.WaitBox(messages::kWrongTitle), messages::kOnly24Hours);
  program.AnswerBox(answer::kOk);
  EXPECT_TRUE(WaitUntil([&] { return program.FocusedId() == wizard::kTxtWorking; }));
  program.WaitIdle();
  EXPECT_FALSE(program.MenuShown()) << "the right click was swallowed";
  EXPECT_FALSE(program.BoxShown());
  EXPECT_EQ(program.FocusedId(), wizard::kTxtWorking);

  // A right click on the list or a button moves no focus, so it checks nothing.
  for (int id : {wizard::kCboCpu, wizard::kOk}) {
    SCOPED_TRACE(id);
    program.RightClick(id);
    program.WaitIdle();
    EXPECT_FALSE(program.MenuShown());
    EXPECT_FALSE(program.BoxShown());
    EXPECT_EQ(program.FocusedId(), wizard::kTxtWorking);
  }

  // With hours that pass, the right click moves the focus and opens the menu.
  program.Retype(wizard::kTxtWorking, "24");
  program.RightClick(wizard::kTxtCpu);
  EXPECT_TRUE(WaitUntil([&] { return program.MenuShown(); }));
  EXPECT_EQ(program.FocusedId(), wizard::kTxtCpu);
  EXPECT_FALSE(program.BoxShown());
  program.PressKey(key::kEscape);  // closes the menu only
  EXPECT_TRUE(WaitUntil([&] { return !program.MenuShown(); }));
  program.WaitIdle();
  EXPECT_NE(program.ShownWindow(kWizardCaption), nullptr);

  CancelThenQuit(program);
}

// While the CPU list is open, Enter picks the entry and Esc closes the list:
// neither reaches the dialog's OK or Cancel.
TEST(Wizard, EnterAndEscWithTheListOpenOnlyCloseIt) {
  ClientFolder folder("dialup-ogr-first.ini");
  Program program(folder);
  ASSERT_TRUE(OpenWizard(program));
  // The opened list picks whatever entry lies under the pointer.
  program.MovePointerAway();

  struct Row {
    const char* name;
    std::uint16_t key;
    int index;  // the entry chosen afterwards
  };
  const Row rows[] = {{"Enter", key::kReturn, 6}, {"Esc", key::kEscape, 6}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    program.PressKey(key::kF4);
    ASSERT_TRUE(WaitUntil([&] { return program.ListDropped(wizard::kCboCpu); }));
    if (row.key == key::kReturn) {
      program.PressKey(key::kDown);
      EXPECT_TRUE(WaitUntil([&] { return program.ListIndex(wizard::kCboCpu) == 6; }));
    }
    program.PressKey(row.key);
    EXPECT_TRUE(WaitUntil([&] { return !program.ListDropped(wizard::kCboCpu); }));
    program.WaitIdle();
    EXPECT_NE(program.ShownWindow(kWizardCaption), nullptr) << "the dialog stays open";
    EXPECT_FALSE(program.BoxShown());
    EXPECT_EQ(program.ListIndex(wizard::kCboCpu), row.index);
    EXPECT_EQ(program.FocusedId(), wizard::kCboCpu);
  }

  // Cancel, and the wizard counts as not run: Enter did not press OK.
  program.Click(wizard::kCancel);
  EXPECT_TRUE(WaitUntil([&] { return program.ShownWindow(kWizardCaption) == nullptr; }));
  ExpectNotRunThenQuit(program, folder);
}

TEST(Wizard, TheMainWindowTakesNoClicksMeanwhile) {
  ClientFolder folder("dialup-ogr-first.ini");
  Program program(folder);
  ASSERT_TRUE(OpenWizard(program));
  WindowHandle main = program.ShownWindow(kMainCaption);

  // The quit button of the main window shows below the dialog.
  program.ClickAt(Program::ControlOf(main, main_window::kCmdQuit));
  program.WaitIdle();
  EXPECT_TRUE(program.Running());
  EXPECT_NE(program.ShownWindow(kWizardCaption), nullptr);

  CancelThenQuit(program);
}

}  // namespace
}  // namespace e2e
