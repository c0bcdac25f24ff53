/*
 * Builds a small form whose txtName check refuses text without "@", and takes a table of ways out
 * of that box through a Driver. The form's handlers write to one log in the order they run, so it
 * shows whether the check came first and what followed. CheckFocusLeaveContract takes each way
 * twice, with the refused name and then the accepted one, and compares the outcome with the
 * table's row.
 */
#include "tests/toolkit/FocusContract.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace toolkit::contract {

namespace {
using K = ControlKind;
using testing::Describe;
}  // namespace

const FormSpec& ContractFormSpec() {
  static const FormSpec spec{
      "frmContract",
      "focus-leave contract",
      5040,
      3600,
      {"ＭＳ Ｐゴシック", 10.2, 400, 128},
      {
          {"lblName", kNoIndex, K::Label, "名前(&N):", {120, 120, 1200, 300}, 0, "", "", flags::Transparent},
          {"txtName", kNoIndex, K::TextBox, "", {1440, 120, 3360, 300}, 1, "", "", flags::None},
          {"lblAge", kNoIndex, K::Label, "年(&G):", {120, 540, 1200, 300}, 2, "", "", flags::Transparent},
          {"txtAge", kNoIndex, K::TextBox, "20", {1440, 540, 1200, 300}, 3, "", "", flags::RightAlign},
          {"fraKind", kNoIndex, K::Frame, "種類", {120, 960, 4680, 780}, 4, "", "", flags::None},
          {"optKind", 0, K::OptionButton, "いちご(&M)", {240, 300, 1800, 300}, 5, "fraKind", "", flags::Selected},
          {"optKind", 1, K::OptionButton, "さくら(&S)", {2400, 300, 1800, 300}, 6, "fraKind", "", flags::None},
          {"chkMore", kNoIndex, K::CheckBox, "もっと(&E)", {120, 1920, 2000, 300}, 7, "", "", flags::None},
          {"cboPick", kNoIndex, K::DropDownList, "", {2400, 1920, 2400, 300}, 8, "", "", flags::None},
          {"cmdOk", kNoIndex, K::CommandButton, "OK", {1440, 2880, 1500, 420}, 9, "", "", flags::Default},
          {"cmdQuit", kNoIndex, K::CommandButton, "取消(&C)", {3180, 2880, 1500, 420}, 10, "", "", flags::Cancel},
      }};
  return spec;
}

// The expected focus follows the form's tab order. Tab from txtName (1) passes the label at 2 and
// lands on txtAge (3); Shift+Tab passes the label at 0 and wraps round to cmdQuit (10). A label's
// access key G likewise goes on to txtAge. A new control in the form can shift these rows.
std::vector<LeaveCase> LeaveCases() {
  using Kind = Way::Kind;
  return {
      {"click a button", {Kind::Click, "cmdOk"}, {"cmdOk"}, "cmdOk"},
      {"click an option", {Kind::Click, "optKind", 1}, {"optKind(1)"}, "optKind(1)"},
      {"click the check box", {Kind::Click, "chkMore"}, {"chkMore=1"}, "chkMore"},
      {"click another text box", {Kind::Click, "txtAge"}, {}, "txtAge"},
      {"click the list", {Kind::Click, "cboPick"}, {}, "cboPick"},
      {"Tab", {Kind::Tab}, {}, "txtAge"},
      {"Shift+Tab", {Kind::ShiftTab}, {}, "cmdQuit"},
      {"access key of a button", {Kind::AccessKey, {}, kNoIndex, 'C'}, {"cmdQuit"}, "cmdQuit"},
      {"access key of a label", {Kind::AccessKey, {}, kNoIndex, 'G'}, {}, "txtAge"},
      {"access key of an option", {Kind::AccessKey, {}, kNoIndex, 'S'}, {"optKind(1)"}, "optKind(1)"},
      {"access key of the check box", {Kind::AccessKey, {}, kNoIndex, 'E'}, {"chkMore=1"}, "chkMore"},
      {"Enter: the default button, the focus staying", {Kind::Enter}, {"cmdOk"}, "txtName"},
  };
}

ContractForm::ContractForm(Toolkit& toolkit, bool refuse) : form(toolkit, ContractFormSpec()) {
  form.onLoad = [this, refuse] {
    form.SetText(form("txtName"), std::string(refuse ? kRefusedName : kAcceptedName));
    form.AddItem(form("cboPick"), "一");
    form.AddItem(form("cboPick"), "二");
    // Index 0 exists only once the entries are in.
    form.SetListIndex(form("cboPick"), 0);
  };
  for (const char* name : {"cmdOk", "cmdQuit", "optKind"}) {
    // The captured name points to a string literal, so it stays good after the loop ends.
    form.OnClick(name, [this, name](int i) {
      log.push_back(std::string(name) + (i == kNoIndex ? "" : "(" + std::to_string(i) + ")"));
      // Raised after the push, so a thread that sees the new count finds the entry already in log.
      ++logged;
    });
  }
  form.OnClick("chkMore", [this](int) {
    log.push_back(form("chkMore").value() ? "chkMore=1" : "chkMore=0");
    ++logged;
  });
  form.OnValidate("txtName", [this](ValidateEvent& e) {
    log.push_back("check txtName");
    if (nativeFocus) nativeFocusAtChecks.push_back(nativeFocus());
    // Counted before the message box is shown, so a driver waiting on logged need not have the box
    // answered first.
    ++logged;
    if (form("txtName").text().find('@') != std::string::npos) return;
    e.cancel = true;
    ++boxes;
    form.toolkit().ShowMessage(kRefusal, kRefusalTitle, BoxStyle::Exclamation);
  });
}

void CheckFocusLeaveContract(Driver& driver) {
  using ::testing::Each;
  using ::testing::ElementsAre;
  using ::testing::ElementsAreArray;
  using ::testing::Eq;
  for (const LeaveCase& c : LeaveCases()) {
    SCOPED_TRACE(c.what);
    {
      SCOPED_TRACE("refused");
      const Outcome o = driver.Run(c.way, true, 1);
      EXPECT_THAT(o.log, ElementsAre("check txtName")) << "the check runs once, and nothing else";
      // Each passes on an empty list, so a back end that records no native focus meets this too.
      EXPECT_THAT(o.nativeFocusAtChecks, Each(Eq("txtName"))) << "the input went through first";
      EXPECT_EQ(o.boxes, 1);
      EXPECT_EQ(o.focus, "txtName");
      if (o.nativeFocus) {
        EXPECT_EQ(*o.nativeFocus, "txtName");
      }
      EXPECT_TRUE(o.after == o.opened) << "the action changed the form";
      // Two empty optionals compare equal, so a back end without selections passes.
      EXPECT_EQ(o.selectionAfter, o.selectionBefore) << "the text box is left as the user had it";
    }
    {
      SCOPED_TRACE("allowed");
      // One entry for the check plus the handlers': 2 for "click a button", 1 for "Tab".
      const Outcome o = driver.Run(c.way, false, 1 + c.effect.size());
      std::vector<std::string> expected{"check txtName"};
      // The check's entry must stand first, with the effects after it in the table's order.
      expected.insert(expected.end(), c.effect.begin(), c.effect.end());
      EXPECT_THAT(o.log, ElementsAreArray(expected));
      EXPECT_THAT(o.nativeFocusAtChecks, Each(Eq("txtName"))) << "the input went through first";
      EXPECT_EQ(o.boxes, 0);
      EXPECT_EQ(o.focus, c.focus);
      if (o.nativeFocus) {
        EXPECT_EQ(*o.nativeFocus, c.focus);
      }
    }
  }
}

}  // namespace toolkit::contract
