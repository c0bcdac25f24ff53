// The buffer wizard over the main window.
#include <cmath>

#include "tests/ui/HeadlessProgram.h"
#include "ui/Messages.h"
#include "ui/NumberText.h"
#include "ui/frmBufSetLayout.h"

namespace ui_test {
namespace {

namespace messages = ui::messages;
using toolkit::Form;
using toolkit::headless::Input;

// A program in dial-up mode with a client file, ready to open the wizard.
struct WizardRun {
  // The client file has to lie in the folder before Start. The click on optNetwork 1 selects
  // dial-up, which enables cmdBufWiz. The thresholds 7 and 9 are put in by hand so that a test can
  // tell values left alone from values the wizard stored.
  WizardRun() {
    p.PutIni(test_support::TestData("config/typical.ini"));
    p.Start();
    p.Play({input::Click("optNetwork", 1)});
    gobjConf->SetRc5FetchWorkunitThreshold(7);
    gobjConf->SetOgrFetchWorkunitThreshold(9);
  }
  // Opens the wizard, plays the inputs inside it; the last one must close it.
  void InWizard(std::vector<Input> inputs) {
    // The opening click goes in front of the caller's inputs, so one script both opens the wizard
    // and works inside it.
    inputs.insert(inputs.begin(), input::Click("cmdBufWiz"));
    p.Play(std::move(inputs));
  }
  void ExpectWrong(std::string_view message) {
    p.Expect(messages::kWrongTitle, std::string(message), BoxStyle::Exclamation);
  }
  Program p;
};

// The check runs later, during Play, so the lambda keeps its own copy of the name. Testing the
// form's name first stops a control of the main window from passing as the wizard's.
Input ExpectFocusIn(std::string name) {
  return input::Inspect([name](Form& f) {
    EXPECT_EQ(f.spec().name, "frmBufSet");
    ASSERT_NE(f.focus(), nullptr);
    EXPECT_EQ(f.focus()->name(), name);
  });
}

// The size is asserted before the loop because items() is indexed with the positions of
// kCpuFamilies.
Input ExpectDesignValues() {
  return input::Inspect([](Form& f) {
    EXPECT_EQ(f("cboCpu").listIndex(), ui::kInitialCpuFamily);
    ASSERT_EQ(f("cboCpu").items().size(), ui::kCpuFamilies.size());
    for (std::size_t i = 0; i < ui::kCpuFamilies.size(); ++i) EXPECT_EQ(f("cboCpu").items()[i], ui::kCpuFamilies[i]);
    EXPECT_EQ(f("txtCpu").text(), "400");
    EXPECT_EQ(f("txtWorking").text(), "5");
    EXPECT_TRUE(f("optOmake", 0).value());
    EXPECT_FALSE(f("optOmake", 1).value());
    ASSERT_NE(f.focus(), nullptr);
    EXPECT_EQ(f.focus()->name(), "cboCpu");
  });
}

// Both results differ from the 7 and 9 set by WizardRun, so they can only pass if OK replaced both
// thresholds.
TEST(BufferWizard, OkWithTheSuggestedEntriesStoresTheEstimate) {
  WizardRun w;
  w.InWizard({ExpectDesignValues(), input::Click("cmdBufSet", 0)});
  EXPECT_EQ(gobjConf->Rc5FetchWorkunitThreshold(), 152);  // family 5, 400 MHz, 5 hours
  EXPECT_EQ(gobjConf->OgrFetchWorkunitThreshold(), 5);
  EXPECT_TRUE(gobjConf->ChangedBufSet);
  // The full dial-up write now asks no question and writes the preferred project's buffer.
  w.p.Expect(messages::kAboutTitle, messages::WriteSucceeded(), BoxStyle::Information);
  w.p.Play({input::Click("cmdMain", 0)});
  EXPECT_TRUE(w.p.ended());
  EXPECT_EQ(w.p.Ini(), test_support::TestData("config/typical.full-dialup-ogr-first.ini"));
}

TEST(BufferWizard, TheChosenEntriesReachTheEstimate) {
  WizardRun w;
  // The full-width digits must read as 1000 and the blanks around 23.5 must be ignored. Enter is
  // pressed with the focus on an option button and still has to work as OK.
  w.InWizard({input::Pick("cboCpu", 6), input::Fill("txtCpu", "１０００"), input::Fill("txtWorking", " 23.5 "),
              input::Click("optOmake", 1), input::Enter()});
  // Family 6, 1000 MHz, 24 hours (23.5 rounds to the even 24).
  EXPECT_EQ(gobjConf->Rc5FetchWorkunitThreshold(), 1950);
  EXPECT_EQ(gobjConf->OgrFetchWorkunitThreshold(), 10);
  EXPECT_TRUE(gobjConf->ChangedBufSet);
}

// Both openings share one program, and the first leaves other values in the fields before it
// cancels. Anything kept from it would fail the design check in the second.
TEST(BufferWizard, EveryOpeningStartsFromTheDesign) {
  WizardRun w;
  w.InWizard({input::Pick("cboCpu", 2), input::Fill("txtCpu", "123"), input::Fill("txtWorking", "7"),
              input::Click("optOmake", 1), input::Click("cmdBufSet", 1)});
  w.InWizard({ExpectDesignValues(), input::Escape()});
}

// The entries are valid, so no field check interferes and only the way of closing decides. Closing
// the wizard must also leave the program running.
TEST(BufferWizard, CancelEscAndTheCloseBoxChangeNothing) {
  for (const Input& close : {input::Click("cmdBufSet", 1), input::Escape(), input::CloseBox()}) {
    SCOPED_TRACE(static_cast<int>(close.kind));
    WizardRun w;
    w.InWizard({input::Pick("cboCpu", 6), input::Fill("txtCpu", "1000"), input::Fill("txtWorking", "24"), close});
    EXPECT_EQ(gobjConf->Rc5FetchWorkunitThreshold(), 7);
    EXPECT_EQ(gobjConf->OgrFetchWorkunitThreshold(), 9);
    EXPECT_FALSE(gobjConf->ChangedBufSet);
    EXPECT_FALSE(w.p.ended());
  }
}

// "many" would be refused as not a number if the check ran, and no box is expected here.
TEST(BufferWizard, TheCloseBoxRunsNoCheck) {
  WizardRun w;
  w.InWizard({input::Fill("txtWorking", "many"), input::CloseBox()});
  EXPECT_FALSE(gobjConf->ChangedBufSet);
}

struct HoursCase {
  const char* typed;
  std::string_view refusal;  // empty: passes
};

TEST(BufferWizard, HoursCheck) {
  // The limit applies to the rounded value: 24.5 goes to the even 24 and passes, 24.6 goes to 25
  // and is refused. There is no lower limit, so 0 and -3 pass. 2147483648 is one more than a
  // 32-bit int holds and gets a message of its own.
  const HoursCase cases[] = {
      {"24", {}}, {"24.5", {}}, {"0", {}}, {"-3", {}}, {"２４", {}}, {"+1.", {}},
      {"24.6", messages::kOnly24Hours}, {"25", messages::kOnly24Hours},
      {"abc", messages::kNotANumber}, {"", messages::kNotANumber}, {"1e3", messages::kNotANumber},
      {"2147483648", messages::kTooLarge}, {"-99999999999", messages::kTooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    WizardRun w;
    if (!c.refusal.empty()) w.ExpectWrong(c.refusal);
    // A click on Cancel leaves the field; while the check fails, that click is swallowed.
    std::vector<Input> inputs{input::Fill("txtWorking", c.typed), input::Click("cmdBufSet", 1)};
    // After a refusal the wizard is still open, with the focus back in the field, so the script
    // needs one more input to end it. The close box does that because it runs no check. An
    // accepted entry needs nothing more, as the Cancel click already closed the wizard.
    if (!c.refusal.empty()) {
      inputs.push_back(ExpectFocusIn("txtWorking"));
      inputs.push_back(input::CloseBox());
    }
    w.InWizard(std::move(inputs));
    EXPECT_FALSE(gobjConf->ChangedBufSet);
  }
}

TEST(BufferWizard, ClockCheckHasNoRangeButOkRefusesWhatDoesNotFit) {
  for (const char* typed : {"0", "-5", " 800 "}) {
    SCOPED_TRACE(typed);
    WizardRun w;
    w.InWizard({input::Fill("txtCpu", typed), input::Tab(), ExpectFocusIn("txtWorking"),
                input::Click("cmdBufSet", 0)});
    EXPECT_TRUE(gobjConf->ChangedBufSet);
  }
  {
    // Only one box is expected, for the Tab. The Escape that follows must close the wizard
    // although the field still holds "fast".
    WizardRun w;
    w.ExpectWrong(messages::kNotANumber);
    w.InWizard({input::Fill("txtCpu", "fast"), input::Tab(), ExpectFocusIn("txtCpu"), input::Escape()});
    EXPECT_FALSE(gobjConf->ChangedBufSet);
  }
  {
    // 3000000000 is a readable number but lies above 2147483647, so the answer is kTooLarge and
    // not kNotANumber. The focus must end in txtCpu for the user to correct it.
    WizardRun w;
    w.ExpectWrong(messages::kTooLarge);
    w.InWizard({input::Fill("txtCpu", "3000000000"), input::Click("cmdBufSet", 0), ExpectFocusIn("txtCpu"),
                input::Escape()});
    EXPECT_FALSE(gobjConf->ChangedBufSet);
  }
}

TEST(BufferWizard, EnterRunsTheFieldsCheckBeforeOk) {
  struct Case {
    const char* field;
    const char* typed;
    std::string_view refusal;
  };
  // One case for each message. The focus never leaves the field before Enter, so the check has to
  // be started by the key itself.
  const Case cases[] = {{"txtCpu", "x", messages::kNotANumber},
                        {"txtWorking", "30", messages::kOnly24Hours},
                        {"txtWorking", "9999999999", messages::kTooLarge}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field + std::string(" ") + c.typed);
    WizardRun w;
    w.ExpectWrong(c.refusal);
    w.InWizard({input::Fill(c.field, c.typed), input::Enter(), ExpectFocusIn(c.field), input::CloseBox()});
    EXPECT_FALSE(gobjConf->ChangedBufSet);
    EXPECT_EQ(gobjConf->Rc5FetchWorkunitThreshold(), 7);
  }
}

TEST(BufferWizard, AccessKeysLeadToTheirFields) {
  WizardRun w;
  // The wizard opens with the focus on cboCpu, so Alt+U comes first and Alt+C then has to bring it
  // back. Option 1 is off in the design, so Alt+S must have set it.
  w.InWizard({input::Alt('U'), ExpectFocusIn("txtWorking"), input::Alt('C'), ExpectFocusIn("cboCpu"),
              input::Alt('S'), input::Inspect([](Form& f) { EXPECT_TRUE(f("optOmake", 1).value()); }),
              input::Escape()});
  EXPECT_FALSE(gobjConf->ChangedBufSet);
}

struct NumberCase {
  const char* text;
  std::optional<double> value;
};

TEST(NumberText, ReadsWhatATypistMeansByANumber) {
  // Some literals are split, as in "\x92" "2", because a hex escape takes every hex digit that
  // follows it and would swallow the 2.
  const NumberCase cases[] = {
      {"5", 5}, {" 5 ", 5}, {"\t-3", -3}, {"+2.5", 2.5}, {"24.", 24}, {".5", 0.5}, {"007", 7},
      {"１２．５", 12.5}, {"－３", -3}, {"＋４", 4}, {"\xe2\x88\x92" "2", -2}, {"\xe3\x80\x80" "8\xe3\x80\x80", 8},
      {"", std::nullopt}, {" ", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt}, {"1,000", std::nullopt},
      {"1e5", std::nullopt}, {"0x10", std::nullopt}, {"5 h", std::nullopt}, {"- 5", std::nullopt},
      {"++5", std::nullopt}, {"1.2.3", std::nullopt}, {"五", std::nullopt}, {"inf", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Comparing doubles exactly works here because the expected fractions, such as 2.5 and 12.5,
    // have exact binary forms.
    EXPECT_EQ(ui::ReadNumber(c.text), c.value);
  }
  // 400 nines exceed the largest double, about 1.8e308. The result is infinity and not nullopt, so
  // a caller can still tell "too large" from "not a number", while the typed word "inf" is
  // refused.
  const auto huge = ui::ReadNumber(std::string(400, '9'));
  ASSERT_TRUE(huge.has_value());
  EXPECT_TRUE(std::isinf(*huge));
}

}  // namespace
}  // namespace ui_test
