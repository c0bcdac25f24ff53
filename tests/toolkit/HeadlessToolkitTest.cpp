// The headless back end itself: modal dialogs, message boxes from a script, faults
// for scripts that do not fit the window, and the view calls the model makes.
#include <functional>

#include "SampleForm.h"

namespace toolkit::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
namespace in = headless::input;

// Adds a dialog that cmdAct(0) of the main form opens modally. "open" and "closed" are logged on
// either side of ShowModal, so whatever the dialog logs between them shows that the call blocks
// until the dialog is gone. Both dialog buttons close it by unloading it.
class ModalDialogTest : public SampleFormTest {
 protected:
  void SetUp() override {
    SampleFormTest::SetUp();
    // Built on the base fixture's kit, so the base SetUp has to run first. Sharing one kit is what
    // lets a single script feed both windows.
    dialog = std::make_unique<Form>(*kit, SampleDialogSpec());
    dialog->onLoad = [this] { log.push_back("dialog load"); };
    dialog->OnClick("cmdDlg", [this](int i) {
      log.push_back("cmdDlg(" + std::to_string(i) + ")");
      dialog->Unload();
    });
    // Takes the place of the fixture's own handler, so a click on cmdAct(0) logs "open" and no
    // "cmdAct(0)".
    form->OnClick("cmdAct", [this](int i) {
      if (i != 0) return;
      log.push_back("open");
      dialog->ShowModal();
      log.push_back("closed");
    });
  }
  void TearDown() override {
    // The reverse of SetUp: the dialog goes before the base class takes down what the dialog was
    // built on.
    dialog.reset();
    SampleFormTest::TearDown();
  }
  std::unique_ptr<Form> dialog;
};

// One script serves both windows. The first click does not return until the dialog closes, so the
// inputs after it are consumed inside ShowModal and reach the dialog. Enter in txtValue clicks the
// default button cmdDlg(0), which unloads the dialog, and the last Inspect then finds the main
// form active again.
TEST_F(ModalDialogTest, InputGoesToTheDialogUntilItCloses) {
  Play({in::Click("cmdAct", 0),
        in::Inspect([this](Form& active) {
          EXPECT_EQ(&active, dialog.get());
          EXPECT_TRUE(form->shown());
          EXPECT_EQ(kit->activeForm(), dialog.get());
        }),
        in::Fill("txtValue", "2"), in::Enter(),
        in::Inspect([this](Form& active) { EXPECT_EQ(&active, form.get()); })});
  EXPECT_THAT(log, ElementsAre("check txtName", "open", "dialog load", "cmdDlg(0)", "closed"));
  EXPECT_FALSE(dialog->shown());
  EXPECT_EQ(kit->activeForm(), form.get());
  // Nothing is left over: the inputs taken inside the dialog came off the same queue as those of
  // the main form.
  EXPECT_EQ(kit->pendingInputs(), 0u);
}

// The first visit types "2" and leaves by Esc, which clicks cmdDlg(1); the unload discards the
// text, so the second visit finds the design's "1".
TEST_F(ModalDialogTest, EveryOpeningStartsFromTheDesign) {
  Play({in::Click("cmdAct", 0), in::Fill("txtValue", "2"), in::Escape()});
  Play({in::Click("cmdAct", 0), in::Inspect([](Form& d) { EXPECT_EQ(d("txtValue").text(), "1"); }),
        in::CloseBox()});
  // "check txtName" appears once, because at the second opening the focus is already on cmdAct(0)
  // and no text box is left. The close box unloads the dialog without a button click, hence no
  // second cmdDlg entry.
  EXPECT_THAT(log, ElementsAre("check txtName", "open", "dialog load", "cmdDlg(1)", "closed", "open",
                               "dialog load", "closed"));
}

TEST_F(ModalDialogTest, AScriptEndingInsideTheDialogIsAFaultAndClosesIt) {
  faultsExpected = true;
  Play({in::Click("cmdAct", 0)});
  ASSERT_THAT(faults, SizeIs(1));
  EXPECT_THAT(faults[0], HasSubstr("frmDialog"));
  EXPECT_FALSE(dialog->shown());
  // "closed" shows that ShowModal returned although the script ran dry, so a script that is too
  // short ends in a fault and not in an endless wait. The dialog's buttons were not clicked.
  EXPECT_THAT(log, ElementsAre("check txtName", "open", "dialog load", "closed"));
}

TEST(MessageBoxScript, ShownBoxesAreCheckedAgainstTheExpectedOnes) {
  struct Row {
    const char* what;
    // Whether a box is announced beforehand. The announced box is the same in every row that has
    // one; the rows vary what is then shown.
    bool expected;
    const char* title;
    const char* text;
    BoxStyle style;
    // What ShowMessage returns. A box that differs from the announced one still gets the scripted
    // Yes, so the program under test can carry on after the fault.
    BoxAnswer answer;
    std::vector<const char*> fault;  // pieces of the fault message; empty: no fault
  } rows[] = {
      {"as expected", true, "題", "一行目\r\n二行目", BoxStyle::Information, BoxAnswer::Yes, {}},
      {"other text", true, "題", "一行目", BoxStyle::Information, BoxAnswer::Yes, {"\"一行目\"", "\"一行目\r\n二行目\""}},
      {"other title", true, "違う題", "一行目\r\n二行目", BoxStyle::Information, BoxAnswer::Yes, {"違う題"}},
      {"other style", true, "題", "一行目\r\n二行目", BoxStyle::Exclamation, BoxAnswer::Yes, {"style Exclamation", "style Information"}},
      {"not expected", false, "題", "一行目", BoxStyle::Ok, BoxAnswer::Ok, {"unexpected", "一行目"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<std::string> faults;
    {
      // The kit lives in an inner block because it reports expected boxes that were never shown
      // when it is destroyed. The faults are looked at after that, and the list is declared
      // outside so that it outlives the kit writing to it.
      headless::HeadlessToolkit kit([&](const std::string& m) { faults.push_back(m); });
      if (row.expected) kit.ExpectBox("題", "一行目\r\n二行目", BoxStyle::Information, BoxAnswer::Yes);
      EXPECT_EQ(kit.ShowMessage(row.text, row.title, row.style), row.answer);
      // Boxes are recorded as they were shown, even when they are unexpected or differ from the
      // script.
      ASSERT_THAT(kit.boxes(), SizeIs(1));
      EXPECT_EQ(kit.boxes()[0].title, row.title);
      EXPECT_EQ(kit.boxes()[0].text, row.text);
      EXPECT_EQ(kit.boxes()[0].style, row.style);
    }
    if (row.fault.empty()) {
      EXPECT_THAT(faults, IsEmpty());
    } else {
      // Exactly one fault also means that a mismatched box uses up its expectation; otherwise
      // "never shown" would follow as a second fault.
      ASSERT_THAT(faults, SizeIs(1));
      for (const char* piece : row.fault) EXPECT_THAT(faults[0], HasSubstr(piece));
    }
  }
}

// Three boxes are announced and two shown. The first two match in order and cause no fault; the
// third, "三", is reported only when the kit is destroyed at the end of the block.
TEST(MessageBoxScript, ExpectedBoxesAreAnsweredInOrderAndMissingOnesReported) {
  std::vector<std::string> faults;
  {
    headless::HeadlessToolkit kit([&](const std::string& m) { faults.push_back(m); });
    kit.ExpectBox("一", "a", BoxStyle::YesNoQuestion, BoxAnswer::No);
    // With no answer given, an Ok box is answered with Ok.
    kit.ExpectBox("二", "b", BoxStyle::Ok);
    kit.ExpectBox("三", "c", BoxStyle::Ok);
    EXPECT_EQ(kit.ShowMessage("a", "一", BoxStyle::YesNoQuestion), BoxAnswer::No);
    EXPECT_EQ(kit.ShowMessage("b", "二", BoxStyle::Ok), BoxAnswer::Ok);
    EXPECT_THAT(faults, IsEmpty());
  }
  ASSERT_THAT(faults, SizeIs(1));
  EXPECT_THAT(faults[0], HasSubstr("never shown"));
  EXPECT_THAT(faults[0], HasSubstr("三"));
}

TEST_F(SampleFormTest, ScriptsThatDoNotFitTheWindowAreFaults) {
  faultsExpected = true;
  struct Row {
    const char* what;
    std::vector<headless::Input> inputs;
    const char* fault;
    // Set where the row's input makes txtName refuse to let the focus go.
    bool refusal = false;
  } rows[] = {
      {"a control the form lacks", {in::Click("cmdNone")}, "no control cmdNone"},
      {"an element the group lacks", {in::Click("cmdAct", 7)}, "cmdAct(7)"},
      {"a disabled button", {in::Click("cmdAct", 2)}, "disabled"},
      {"a hidden check box",
       {in::Inspect([](Form& f) { f.SetVisible(f("chkAgree"), false); }), in::Click("chkAgree")},
       "invisible"},
      {"typing outside a text box", {in::Click("optColor", 0), in::Type("x")}, "not on a text box"},
      {"filling a list", {in::Fill("cboKind", "x")}, "not a text box"},
      {"filling a box the focus cannot reach",
       {in::Inspect([](Form& f) { f.SetText(f("txtName"), ""); }), in::Fill("txtAge", "1")},
       "did not arrive in txtAge",
       true},
      {"picking an entry the list lacks", {in::Pick("cboKind", 3)}, "no entry 3"},
      {"an access key nobody holds", {in::Alt('Q')}, "access key Q"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    form->Unload();
    form->Show();
    // Emptied after the reload, so that the count below covers this row's input alone.
    faults.clear();
    // Filling txtAge has to leave the emptied txtName, whose check shows a refusal box. Announcing
    // that box leaves the fill that did not arrive as the only fault; an unannounced box would add
    // another.
    if (row.refusal) ExpectRefusal(kRefusedName);
    Play(row.inputs);
    ASSERT_THAT(faults, SizeIs(1));
    EXPECT_THAT(faults[0], HasSubstr(row.fault));
  }
  EXPECT_EQ(c("txtAge").text(), "20");  // the refused fill typed nothing
  faults.clear();
}

// The click on cmdAct(1) counts 1, the close box unloads the form, and its unload handler ends the
// program. Run stops there, so the third input stays in the queue: one pending, and one "never
// used" fault once the kit is destroyed.
TEST(HeadlessRun, StopsWhenTheProgramEndsAndReportsUnusedInput) {
  std::vector<std::string> faults;
  {
    headless::HeadlessToolkit kit([&](const std::string& m) { faults.push_back(m); });
    Form form(kit, SampleFormSpec());
    int clicks = 0;
    form.onUnload = [&kit] { kit.End(); };
    form.OnClick("cmdAct", [&clicks](int) { ++clicks; });
    form.Show();
    kit.Script({in::Click("cmdAct", 1), in::CloseBox(), in::Click("cmdAct", 0)});
    kit.Run();
    EXPECT_TRUE(kit.ended());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(kit.pendingInputs(), 1u);
    form.Show();  // no window shows once the program has ended
    EXPECT_FALSE(form.shown());
    // Leftover input is no fault yet; it becomes one at the end of the block.
    EXPECT_THAT(faults, IsEmpty());
  }
  ASSERT_THAT(faults, SizeIs(1));
  EXPECT_THAT(faults[0], HasSubstr("never used"));
}

const char* NameOf(FocusCause cause) {
  switch (cause) {
    case FocusCause::Opening: return "Opening";
    case FocusCause::Code: return "Code";
    case FocusCause::Keyboard: return "Keyboard";
    case FocusCause::Pointer: return "Pointer";
    case FocusCause::Refused: return "Refused";
  }
  // Reached only by a value outside the causes listed above. With no default label, compilers that
  // check switches over enums can point out a newly added cause.
  return "?";
}

// Records what the model tells the screen.
class SpyToolkit : public headless::HeadlessToolkit {
 public:
  using HeadlessToolkit::HeadlessToolkit;
  // One list for the views this kit creates; they write to it by reference, so the kit has to
  // outlive them. A form declared after the kit is destroyed before it, which keeps that order.
  std::vector<std::string> calls;

  std::unique_ptr<FormView> CreateView(Form& form) override {
    // The headless view is still created, but wrapped: the model talks to the Spy in its place.
    return std::make_unique<Spy>(HeadlessToolkit::CreateView(form), calls);
  }

 private:
  // Both overrides write one line to calls and pass nothing on to inner, which the Spy merely
  // owns.
  struct Spy : FormView {
    Spy(std::unique_ptr<FormView> inner, std::vector<std::string>& calls)
        : inner(std::move(inner)), calls(calls) {}
    void ControlChanged(const Control& c) override { calls.push_back("changed " + Describe(&c)); }
    void FocusChanged(const Control* c, FocusCause cause) override {
      calls.push_back("focus " + Describe(c) + " (" + NameOf(cause) + ")");
    }
    std::unique_ptr<FormView> inner;
    std::vector<std::string>& calls;
  };
};

// The rows share one form and run in order, each starting from what the one before left. Typing
// "x" into txtAge makes its check refuse, so the next three rows get the focus sent back there;
// typing "20" then lets it go to cboKind, from where Tab reaches cmdAct(0). Adding, moving or
// removing a row can change what later ones expect.
TEST(FormView, MirrorsEveryChangeFromEitherSide) {
  std::vector<std::string> faults;
  SpyToolkit kit([&](const std::string& m) { faults.push_back(m); });
  Form form(kit, SampleFormSpec());
  // Passes only while txtAge holds "20". It refuses without a message box, so no box has to be
  // announced to the kit.
  form.OnValidate("txtAge", [&](ValidateEvent& e) { e.cancel = form("txtAge").text() != "20"; });
  form.Show();
  // Showing the form reports the first focus and nothing else; the controls' design values do not
  // arrive as changes.
  EXPECT_THAT(kit.calls, ElementsAre("focus txtName (Opening)"));

  struct Row {
    const char* what;
    std::function<void()> act;
    // The calls in exact order. Selecting an option reports two controls, the one losing the mark
    // first. A focus that arrived from the back end and passed the check is not reported back,
    // since the screen has moved already; only a refusal is. Disabling optSize(0) sends the focus
    // past the rest of its group to chkAgree.
    std::vector<std::string> calls;
  } rows[] = {
      {"text from code", [&] { form.SetText(form("lblName"), "氏名"); }, {"changed lblName"}},
      {"same text again", [&] { form.SetText(form("lblName"), "氏名"); }, {}},
      {"option from code", [&] { form.SetValue(form("optColor", 1), true); },
       {"changed optColor(0)", "changed optColor(1)"}},
      {"enabled", [&] { form.SetEnabled(form("cmdAct", 2), true); }, {"changed cmdAct(2)"}},
      {"list", [&] { form.AddItem(form("cboKind"), "甲"); form.SetListIndex(form("cboKind"), 0); },
       {"changed cboKind", "changed cboKind"}},
      {"user click on the check box", [&] { form.UserClick(form("chkAgree")); },
       {"focus chkAgree (Pointer)", "changed chkAgree"}},
      {"user typing", [&] { form.SetFocus(form("txtAge")); form.UserType(form("txtAge"), "x"); },
       {"focus txtAge (Code)", "changed txtAge"}},
      {"refused check puts the focus back", [&] { form.UserTab(); }, {"focus txtAge (Refused)"}},
      {"a refused click too", [&] { form.UserClick(form("cmdAct", 1)); }, {"focus txtAge (Refused)"}},
      {"a focus arriving in the back end past a refusing check is sent back",
       [&] { form.FocusArrived(form("cboKind")); }, {"focus txtAge (Refused)"}},
      {"a focus arriving in the back end once the check passes",
       [&] { form.UserType(form("txtAge"), "20"); form.FocusArrived(form("cboKind")); },
       {"changed txtAge"}},
      {"Tab", [&] { form.UserTab(); }, {"focus cmdAct(0) (Keyboard)"}},
      {"an access key", [&] { form.UserAccessKey('a'); }, {"focus chkAgree (Keyboard)", "changed chkAgree"}},
      {"an arrow in an option group",
       [&] { form.SetFocus(form("optSize", 1)); form.UserArrow(-1); },
       {"focus optSize(1) (Code)", "focus optSize(0) (Keyboard)", "changed optSize(1)", "changed optSize(0)"}},
      {"disabling the focused control passes the focus on",
       [&] { form.SetEnabled(form("optSize", 0), false); },
       {"changed optSize(0)", "focus chkAgree (Code)"}},
      {"a click on a list", [&] { form.UserClick(form("cboKind")); }, {"focus cboKind (Pointer)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Only the list of calls is reset between rows; the form keeps its state.
    kit.calls.clear();
    row.act();
    EXPECT_THAT(kit.calls, ::testing::ElementsAreArray(row.calls));
  }
  // The last row's click ends here, which ties the model's own focus to the last call the view
  // received.
  EXPECT_EQ(Describe(form.focus()), "cboKind");
  form.Unload();
  EXPECT_THAT(faults, IsEmpty());
}

}  // namespace
}  // namespace toolkit::testing
