// The focus-leave check of a text box: every way of leaving the box runs it, and a
// refusal drops the whole action.
#include <algorithm>

#include "SampleForm.h"

namespace toolkit::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
namespace in = headless::input;

struct LeaveRow {
  const char* what;
  headless::Input input;
  std::vector<std::string> effect;  // the handlers the action runs once allowed
  const char* focus;                // where the focus ends once allowed
};

std::vector<LeaveRow> LeavingActions() {
  return {
      {"click a button", in::Click("cmdAct", 0), {"cmdAct(0)"}, "cmdAct(0)"},
      {"click an option", in::Click("optColor", 1), {"optColor(1)"}, "optColor(1)"},
      {"click the check box", in::Click("chkAgree"), {"chkAgree=1"}, "chkAgree"},
      {"click another text box", in::Click("txtAge"), {}, "txtAge"},
      {"click the list", in::Click("cboKind"), {}, "cboKind"},
      {"Tab", in::Tab(), {}, "txtAge"},
      {"Shift+Tab", in::ShiftTab(), {}, "cmdAct(1)"},
      {"access key of a button", in::Alt('C'), {"cmdAct(1)"}, "cmdAct(1)"},
      {"access key of a frame", in::Alt('K'), {}, "optColor(0)"},
      {"access key of an option", in::Alt('G'), {"optColor(2)"}, "optColor(2)"},
      {"access key of the check box", in::Alt('A'), {"chkAgree=1"}, "chkAgree"},
      {"Enter: default button, focus stays", in::Enter(), {"cmdAct(0)"}, "txtName"},
  };
}

TEST_F(SampleFormTest, ARefusedCheckKeepsTheFocusAndDropsTheAction) {
  for (const LeaveRow& row : LeavingActions()) {
    SCOPED_TRACE(row.what);
    form->Unload();
    form->Show();
    form->SetText(c("txtName"), "");
    const auto before = Snapshot(*form);
    log.clear();
    ExpectRefusal(kRefusedName);
    Play({row.input});
    EXPECT_THAT(log, ElementsAre("check txtName"));
    EXPECT_EQ(focusName(), "txtName");
    EXPECT_TRUE(Snapshot(*form) == before);
  }
}

TEST_F(SampleFormTest, APassedCheckLetsTheActionThrough) {
  for (const LeaveRow& row : LeavingActions()) {
    SCOPED_TRACE(row.what);
    form->Unload();
    form->Show();
    log.clear();
    Play({row.input});
    std::vector<std::string> expected{"check txtName"};
    expected.insert(expected.end(), row.effect.begin(), row.effect.end());
    EXPECT_THAT(log, ElementsAreArray(expected));
    EXPECT_EQ(focusName(), row.focus);
  }
}

// A way out of the box that the back end reports only once the focus has moved
// (a context menu taking it, say) is checked then, and undone on a refusal.
TEST_F(SampleFormTest, AFocusMovedWithoutAskingIsCheckedAfterwards) {
  form->SetText(c("txtName"), "");
  ExpectRefusal(kRefusedName);
  form->FocusArrived(c("txtAge"));
  EXPECT_THAT(log, ElementsAre("check txtName"));
  EXPECT_EQ(focusName(), "txtName");

  form->UserType(c("txtName"), "みみ");
  form->FocusArrived(c("txtAge"));
  EXPECT_THAT(log, ElementsAre("check txtName", "check txtName"));
  EXPECT_EQ(focusName(), "txtAge");
  form->FocusArrived(c("txtAge"));  // already there: nothing to check
  EXPECT_THAT(log, ElementsAre("check txtName", "check txtName"));
}

TEST_F(SampleFormTest, EachTextBoxRunsItsOwnCheck) {
  ExpectRefusal(kRefusedAge);
  Play({in::Fill("txtAge", "二十"), in::Click("cmdAct", 0)});
  EXPECT_THAT(log, ElementsAre("check txtName", "check txtAge"));
  EXPECT_EQ(focusName(), "txtAge");
  Play({in::Type("21"), in::Click("cmdAct", 0)});
  EXPECT_THAT(log, ElementsAre("check txtName", "check txtAge", "check txtAge", "cmdAct(0)"));
}

TEST_F(SampleFormTest, MovesThatLeaveNoTextBoxRunNoCheck) {
  form->SetText(c("txtName"), "");
  struct Row {
    const char* what;
    std::vector<headless::Input> inputs;
    std::vector<std::string> log;
  } rows[] = {
      {"arrow keys in a text box", {in::Arrow(1), in::Arrow(-1)}, {}},
      {"Esc clicks the cancel button", {in::Escape()}, {"cmdAct(1)"}},
      {"access key leading back to the box itself", {in::Alt('N')}, {}},
      {"click in the focused box", {in::Click("txtName")}, {}},
      {"typing", {in::Type("x"), in::Type("")}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    log.clear();
    Play(row.inputs);
    EXPECT_THAT(log, ElementsAreArray(row.log));
    EXPECT_EQ(focusName(), "txtName");
  }
  log.clear();
  form->SetFocus(c("cmdAct", 1));  // from code: no check
  EXPECT_EQ(focusName(), "cmdAct(1)");
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(SampleFormTest, TheCloseBoxUnloadsWithoutAnyCheck) {
  form->SetText(c("txtName"), "");
  Play({in::CloseBox()});
  EXPECT_THAT(log, ElementsAre("unload"));
  EXPECT_FALSE(form->shown());
  EXPECT_FALSE(form->loaded());
}

TEST_F(SampleFormTest, EnterOnAButtonClicksThatButtonWhateverTheDefault) {
  Play({in::Click("cmdAct", 1)});
  log.clear();
  Play({in::Enter()});
  EXPECT_THAT(log, ElementsAre("cmdAct(1)"));
}

TEST_F(SampleFormTest, EnterDoesNothingWhileTheDefaultButtonIsDisabled) {
  form->SetEnabled(c("cmdAct", 0), false);
  Play({in::Enter()});
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(SampleFormTest, ADisabledControlTakesNoClick) {
  form->SetText(c("txtName"), "");
  form->UserClick(c("cmdAct", 2));
  form->SetEnabled(c("optColor", 1), false);
  form->UserClick(c("optColor", 1));
  form->SetEnabled(c("lblName"), false);
  form->UserClick(c("lblName"));
  EXPECT_THAT(log, IsEmpty());  // not even the check runs
  EXPECT_EQ(focusName(), "txtName");
  EXPECT_FALSE(c("optColor", 1).value());
}

// On a real window system the check's message box runs its own event loop, in
// which the back end may report focus moves; none of them may start the check again
// or let the focus out.
TEST_F(SampleFormTest, InputArrivingDuringTheCheckIsIgnored) {
  form->OnValidate("txtName", [this](ValidateEvent& e) {
    log.push_back("check txtName");
    e.cancel = true;
    form->UserClick(c("chkAgree"));
    form->UserTab();
    form->UserEnter();
    form->FocusArrived(c("cmdAct", 1));  // the box took the focus away
  });
  Play({in::Click("optColor", 2)});
  EXPECT_THAT(log, ElementsAre("check txtName"));
  EXPECT_EQ(focusName(), "txtName");
  EXPECT_FALSE(c("chkAgree").value());
  EXPECT_EQ(Selected("optColor"), 0);
}

}  // namespace
}  // namespace toolkit::testing
