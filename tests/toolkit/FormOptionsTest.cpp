// Option groups and the check box: which changes run the click handlers, from code
// and from the user.
#include <algorithm>
#include <functional>

#include "SampleForm.h"

namespace toolkit::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
namespace in = headless::input;

TEST_F(SampleFormTest, SelectingAnOptionFromCodeRunsTheHandlerOnlyWhenItWasNotSelected) {
  struct Row {
    const char* what;
    std::function<void(Form&)> act;
    std::vector<std::string> log;
    // The index selected in each group afterwards. The design starts with optColor(0) and
    // optSize(1), so 0, 1 means the selection is as it was.
    int color, size;
  } rows[] = {
      {"another option", [](Form& f) { f.SetValue(f("optColor", 1), true); }, {"optColor(1)"}, 1, 1},
      {"the selected one", [](Form& f) { f.SetValue(f("optColor", 0), true); }, {}, 0, 1},
      {"false is ignored", [](Form& f) { f.SetValue(f("optColor", 0), false); }, {}, 0, 1},
      {"the other group", [](Form& f) { f.SetValue(f("optSize", 0), true); }, {"optSize(0)"}, 0, 0},
      {"two in turn",
       [](Form& f) {
         f.SetValue(f("optColor", 2), true);
         f.SetValue(f("optColor", 1), true);
         // Option 1 is selected already by the line above, so this third call adds no entry: three
         // calls, two handler runs.
         f.SetValue(f("optColor", 1), true);
       },
       {"optColor(2)", "optColor(1)"},
       1,
       1},
      {"a disabled option",
       [](Form& f) {
         // Disabling an option bars the user, not the code: SetValue still selects it and runs its
         // handler, whereas a user's click on it would be ignored.
         f.SetEnabled(f("optColor", 2), false);
         f.SetValue(f("optColor", 2), true);
       },
       {"optColor(2)"},
       2,
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    form->Unload();
    form->Show();
    // Cleared after the reload, because the form's unload and load handlers write to the log too.
    log.clear();
    row.act(*form);
    EXPECT_THAT(log, ElementsAreArray(row.log));
    EXPECT_EQ(Selected("optColor"), row.color);
    EXPECT_EQ(Selected("optSize"), row.size);
    EXPECT_EQ(focusName(), "txtName");  // selecting from code leaves the focus alone
  }
}

// Focus and selection are judged apart: clicking the selected optColor(0) moves the focus there
// but logs nothing. Arrows select as they move and wrap among the group's enabled options, so with
// optColor(1) disabled a step forward from 0 lands on 2. optSize has two options, so two steps
// forward go 1, 0, 1 and log two changes, while optColor stays at 0.
TEST_F(SampleFormTest, UserSelectionMovesTheFocusAndRunsTheHandlerOnlyForANewSelection) {
  struct Row {
    const char* what;
    std::vector<headless::Input> inputs;
    std::vector<std::string> log;
    int color;
    const char* focus;
  } rows[] = {
      {"click an unselected option", {in::Click("optColor", 2)}, {"optColor(2)"}, 2, "optColor(2)"},
      {"click the selected option", {in::Click("optColor", 0)}, {}, 0, "optColor(0)"},
      {"access key", {in::Alt('G')}, {"optColor(2)"}, 2, "optColor(2)"},
      {"arrow forward", {in::Click("optColor", 0), in::Arrow(1)}, {"optColor(1)"}, 1, "optColor(1)"},
      {"arrow back wraps", {in::Click("optColor", 0), in::Arrow(-1)}, {"optColor(2)"}, 2, "optColor(2)"},
      {"arrow forward wraps",
       {in::Click("optColor", 2), in::Arrow(1)},
       {"optColor(2)", "optColor(0)"},
       0,
       "optColor(0)"},
      {"arrow skips a disabled option",
       {in::Inspect([](Form& f) { f.SetEnabled(f("optColor", 1), false); }), in::Click("optColor", 0),
        in::Arrow(1)},
       {"optColor(2)"},
       2,
       "optColor(2)"},
      {"arrow stays inside the group",
       {in::Click("optSize", 1), in::Arrow(1), in::Arrow(1)},
       {"optSize(0)", "optSize(1)"},
       0,
       "optSize(1)"},
      {"arrow in a text box", {in::Arrow(1)}, {}, 0, "txtName"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    form->Unload();
    form->Show();
    log.clear();
    Play(row.inputs);
    // A row that leaves txtName also logs that box's focus-leave check. Dropping it lets the
    // expected logs list click handlers alone, in the same form as for the row that stays in the
    // box.
    log.erase(std::remove(log.begin(), log.end(), "check txtName"), log.end());
    EXPECT_THAT(log, ElementsAreArray(row.log));
    EXPECT_EQ(Selected("optColor"), row.color);
    EXPECT_EQ(focusName(), row.focus);
  }
}

// Unlike an option, the box can be switched off as well as on; both directions run the handler,
// which logs the new state as 1 or 0. Setting the state it already has runs nothing, so two ticks
// from code log one entry while two user clicks log two.
TEST_F(SampleFormTest, TheCheckBoxHandlerRunsOnEveryChangeOfState) {
  struct Row {
    const char* what;
    // Takes the fixture, not just the form, since some rows set the value from code and others
    // play user input.
    std::function<void(SampleFormTest&)> act;
    std::vector<std::string> log;
    bool ticked;
  } rows[] = {
      {"tick from code", [](SampleFormTest& t) { t.form->SetValue(t.c("chkAgree"), true); }, {"chkAgree=1"}, true},
      {"tick twice from code",
       [](SampleFormTest& t) {
         t.form->SetValue(t.c("chkAgree"), true);
         t.form->SetValue(t.c("chkAgree"), true);
       },
       {"chkAgree=1"},
       true},
      {"untick an unticked box", [](SampleFormTest& t) { t.form->SetValue(t.c("chkAgree"), false); }, {}, false},
      {"two user clicks",
       [](SampleFormTest& t) { t.Play({in::Click("chkAgree"), in::Click("chkAgree")}); },
       {"chkAgree=1", "chkAgree=0"},
       false},
      {"access key", [](SampleFormTest& t) { t.Play({in::Alt('a')}); }, {"chkAgree=1"}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    form->Unload();
    form->Show();
    log.clear();
    row.act(*this);
    log.erase(std::remove(log.begin(), log.end(), "check txtName"), log.end());
    EXPECT_THAT(log, ElementsAreArray(row.log));
    EXPECT_EQ(c("chkAgree").value(), row.ticked);
  }
}

// The main window asks before it keeps the box ticked; No unticks it from inside
// the handler, which runs the handler once more.
TEST_F(SampleFormTest, UntickingFromInsideTheHandlerRunsItOnceMore) {
  for (BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Yes}) {
    SCOPED_TRACE(answer == BoxAnswer::No ? "No" : "Yes");
    // Both answers run on one form without a reload, so each round has to start from an unticked
    // box. The log is cleared afterwards, in case this change runs a handler.
    form->SetValue(c("chkAgree"), false);
    log.clear();
    form->OnClick("chkAgree", [this](int) {
      // Read afresh on each run, because SetValue below makes the handler run again with the box
      // now unticked. For No the log therefore gets "ticked" and then "unticked".
      const bool ticked = c("chkAgree").value();
      log.push_back(ticked ? "ticked" : "unticked");
      // Testing ticked first keeps the second run from asking: it sees false, shows no box and
      // changes nothing, so the recursion ends there and the single ExpectBox below is enough.
      if (ticked && kit->ShowMessage("ホント?", "確認", BoxStyle::YesNoQuestionDefaultNo) == BoxAnswer::No) {
        form->SetValue(c("chkAgree"), false);
      }
    });
    // Queued before the click, because the handler asks its question while Play is still working
    // through the input.
    kit->ExpectBox("確認", "ホント?", BoxStyle::YesNoQuestionDefaultNo, answer);
    Play({in::Click("chkAgree")});
    if (answer == BoxAnswer::No) {
      EXPECT_THAT(log, ElementsAre("check txtName", "ticked", "unticked"));
      EXPECT_FALSE(c("chkAgree").value());
    } else {
      EXPECT_THAT(log, ElementsAre("check txtName", "ticked"));
      EXPECT_TRUE(c("chkAgree").value());
    }
    // Puts the focus back into txtName, so that the click of the next round leaves a text box
    // again and logs "check txtName" first.
    Play({in::Click("txtName")});
  }
}

}  // namespace
}  // namespace toolkit::testing
