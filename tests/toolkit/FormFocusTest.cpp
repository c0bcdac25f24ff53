// Moving the focus by keyboard: Tab stops with option groups, access keys.
#include <functional>

#include "SampleForm.h"

namespace toolkit::testing {
namespace {

using ::testing::ElementsAreArray;
namespace in = headless::input;

// A row presses Tab once per name in stops and compares the whole trail. An option group counts as
// one stop, entered at its selected option: optColor(0) by design, optColor(2) once that is
// selected. In the first four rows the last press lands on txtName, where the form opened, which
// shows the wrap.
TEST_F(SampleFormTest, TabVisitsEachStopOnceAndWraps) {
  constexpr TabDirection Forwards = TabDirection::Forwards;
  constexpr TabDirection Backwards = TabDirection::Backwards;
  struct Row {
    const char* what;
    std::function<void(Form&)> setup;
    TabDirection direction;
    std::vector<std::string> stops;  // from txtName on, unless the setup moved the focus
  } rows[] = {
      {"forward", [](Form&) {}, Forwards,
       {"txtAge", "optColor(0)", "optSize(1)", "chkAgree", "cboKind", "cmdAct(0)", "cmdAct(1)", "txtName"}},
      {"backward", [](Form&) {}, Backwards,
       {"cmdAct(1)", "cmdAct(0)", "cboKind", "chkAgree", "optSize(1)", "optColor(0)", "txtAge", "txtName"}},
      {"a group is entered at its selected option",
       [](Form& f) { f.SetValue(f("optColor", 2), true); }, Forwards,
       {"txtAge", "optColor(2)", "optSize(1)", "chkAgree", "cboKind", "cmdAct(0)", "cmdAct(1)", "txtName"}},
      {"hidden and disabled controls are skipped",
       [](Form& f) {
         f.SetVisible(f("chkAgree"), false);
         f.SetEnabled(f("txtAge"), false);
         // cmdAct(2) is disabled in the design, so enabling it adds a stop between cmdAct(1) and
         // the wrap to txtName, while the two lines above take two stops away.
         f.SetEnabled(f("cmdAct", 2), true);
       },
       Forwards, {"optColor(0)", "optSize(1)", "cboKind", "cmdAct(0)", "cmdAct(1)", "cmdAct(2)", "txtName"}},
      {"backward out of a group from an unselected option",
       [](Form& f) { f.SetFocus(f("optColor", 2)); }, Backwards, {"txtAge", "txtName"}},
      {"forward out of a group from an unselected option",
       [](Form& f) { f.SetFocus(f("optColor", 1)); }, Forwards, {"optSize(1)", "chkAgree"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Unloading first brings the design back; Show alone would leave a loaded form as the previous
    // row's setup changed it. The reload also puts the focus on txtName, from where the stops are
    // counted.
    form->Unload();
    form->Show();
    // The last two rows put the focus on an option that is not the selected one. Tab must then
    // leave the group in one press instead of stopping at optColor(0) on the way.
    row.setup(*form);
    std::vector<std::string> visited;
    for (size_t i = 0; i < row.stops.size(); ++i) {
      form->UserTab(row.direction);
      visited.push_back(focusName());
    }
    EXPECT_THAT(visited, ElementsAreArray(row.stops));
  }
}

// A label or frame only passes the focus on; a button is also clicked and a check box toggled. O
// is shared by optColor(0) and optColor(1): from cboKind the first press reaches option 0, which
// is selected already, so nothing is logged; the second selects 1 and the third comes back to 0.
TEST_F(SampleFormTest, AccessKeysActOnTheirControl) {
  struct Row {
    const char* what;
    std::function<void(Form&)> setup;
    std::string keys;
    const char* focus;
    std::vector<std::string> log;
    // False when a key of the row finds no taker. In the last row lblName is disabled, so N is not
    // handled and the focus stays on cboKind.
    bool handled = true;
  } rows[] = {
      {"label: the next control that takes the focus", [](Form&) {}, "N", "txtName", {}},
      {"frame: its group's selected option", [](Form&) {}, "K", "optColor(0)", {}},
      {"frame after the selection moved",
       [](Form& f) { f.SetValue(f("optColor", 2), true); }, "K", "optColor(2)", {}},
      {"label at the end wraps to the start", [](Form&) {}, "Z", "txtName", {}},
      {"label before a disabled control",
       [](Form& f) { f.SetEnabled(f("txtName"), false); }, "N", "txtAge", {}},
      {"button: focus and click", [](Form&) {}, "C", "cmdAct(1)", {"cmdAct(1)"}},
      {"lower case matches", [](Form&) {}, "c", "cmdAct(1)", {"cmdAct(1)"}},
      {"check box: focus and toggle", [](Form&) {}, "AA", "chkAgree", {"chkAgree=1", "chkAgree=0"}},
      {"shared key, first press: the selected option", [](Form&) {}, "O", "optColor(0)", {}},
      {"shared key takes turns", [](Form&) {}, "OO", "optColor(1)", {"optColor(1)"}},
      {"shared key, third press", [](Form&) {}, "OOO", "optColor(0)", {"optColor(1)", "optColor(0)"}},
      {"shared key with one disabled",
       [](Form& f) { f.SetEnabled(f("optColor", 1), false); }, "OO", "optColor(0)", {}},
      {"a disabled label is skipped",
       [](Form& f) { f.SetEnabled(f("lblName"), false); }, "N", "cboKind", {}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    form->Unload();
    form->Show();
    form->SetFocus(c("cboKind"));  // no text box to leave: no check involved
    row.setup(*form);
    // Setup may select an option from code, which runs the click handler; clearing here keeps that
    // entry out of the row's expected log.
    log.clear();
    bool handled = true;
    // The call stands left of && so that a later key is still pressed after one that was not
    // handled.
    for (char key : row.keys) handled = form->UserAccessKey(key) && handled;
    EXPECT_EQ(handled, row.handled);
    EXPECT_EQ(focusName(), row.focus);
    EXPECT_THAT(log, ElementsAreArray(row.log));
  }
}

TEST_F(SampleFormTest, AnAccessKeyNobodyHoldsChangesNothing) {
  form->SetFocus(c("cboKind"));
  // Snapshot covers the controls but not which of them has the focus, so the focus is compared
  // separately below.
  const auto before = Snapshot(*form);
  for (char key : {'D', 'B', 'Q', '&'}) {  // D belongs to a disabled button; "&&B" marks no key
    SCOPED_TRACE(key);
    EXPECT_FALSE(form->UserAccessKey(key));
  }
  EXPECT_EQ(focusName(), "cboKind");
  EXPECT_TRUE(Snapshot(*form) == before);
  EXPECT_TRUE(log.empty());
}

TEST_F(SampleFormTest, ClickingALabelRunsItsHandlerWithoutMovingTheFocus) {
  form->SetText(c("txtName"), "");  // would be refused if the focus left
  Play({in::Click("lblName")});
  // Had the click moved the focus, the check would have logged "check txtName" as well; the
  // one-entry log rules that out.
  EXPECT_THAT(log, ElementsAreArray({"lblName"}));
  EXPECT_EQ(focusName(), "txtName");
}

// The focus goes on to the next stop in Tab order. The second step starts where the first ended:
// disabling chkAgree gives cboKind, and hiding that gives cmdAct(0).
TEST_F(SampleFormTest, DisablingTheFocusedControlPassesTheFocusOn) {
  form->SetFocus(c("chkAgree"));
  form->SetEnabled(c("chkAgree"), false);
  EXPECT_EQ(focusName(), "cboKind");
  form->SetVisible(c("cboKind"), false);
  EXPECT_EQ(focusName(), "cmdAct(0)");
}

}  // namespace
}  // namespace toolkit::testing
