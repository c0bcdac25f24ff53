// The main window's handlers, checked by the boxes they show and the file they leave.
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "tests/ui/HeadlessProgram.h"
#include "ui/Messages.h"

namespace ui_test {
namespace {

namespace messages = ui::messages;
using test_support::TestData;

// Tests put a vrelk.ini in a fresh client folder or leave it out, start the main window on the
// headless back end, queue the message boxes they expect and play scripted input. Boxes are queued
// before the Play that raises them, because Play runs its script at once. Results are read from
// the global gobjConf, from the form and from the file's bytes, which are compared with fixtures.
// Program resets gobjConf when made and when destroyed, so a loop whose cases need a clean start
// makes its Program inside the body.
constexpr const char* kTypical = "config/typical.ini";

// Queues the box that ends a completed write; it carries the about title. Where a question comes
// first, queue that one before calling this.
void ExpectSuccess(Program& p) {
  p.Expect(messages::kAboutTitle, messages::WriteSucceeded(), BoxStyle::Information);
}

struct AddressCase {
  const char* name;
  std::string typed;
  std::string refusal;  // empty: accepted
};

TEST(AddressCheck, RefusesWrongAddressesAndKeepsTheFocus) {
  // The last three texts hold a plain @, so only the character check can refuse them. Unusable
  // characters are named in order of appearance and once each: the emoji typed twice gives a list
  // of one.
  const AddressCase cases[] = {
      {"empty", "", std::string(messages::kAddressEmpty)},
      {"no at sign", "user.example.jp", std::string(messages::kAddressWithoutAt)},
      {"only a full-width at sign", "user＠example.jp", std::string(messages::kAddressWithoutAt)},
      {"a line break would split the key", "a@b\r\nkeyserver=x", messages::UnusableCharacters({"\r", "\n"})},
      {"a character outside code page 932", "caf\xc3\xa9@ex\xc3\xa4mple.jp",
       messages::UnusableCharacters({"\xc3\xa9", "\xc3\xa4"})},
      {"an emoji, twice", "a\xf0\x9f\x98\x80@b\xf0\x9f\x98\x80", messages::UnusableCharacters({"\xf0\x9f\x98\x80"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.PutIni(TestData(kTypical));
    p.Start();
    p.Expect(messages::kWrongTitle, c.refusal, BoxStyle::Exclamation);
    // The click on the write button is swallowed: nothing is written, no question asked.
    p.Play({input::Fill("txtId", c.typed), input::Click("cmdMain", 0)});
    EXPECT_FALSE(p.ended());
    ASSERT_NE(p.form().focus(), nullptr);
    EXPECT_EQ(p.form().focus()->name(), "txtId");
    // The refused text must not reach the configuration in memory either, which still has the
    // address loaded from the fixture.
    EXPECT_EQ(gobjConf->Id(), "old@example.jp");
    EXPECT_EQ(p.Ini(), TestData(kTypical));
  }
}

// A plain @ is all the check asks for: "@" alone passes, the blanks around " a@b " are not trimmed
// and full-width letters are not narrowed.
TEST(AddressCheck, AcceptsAnyTextWithAnAtSignUnchanged) {
  for (const std::string typed : {"@", " a@b ", "ゆーざ@例え.jp", "ａ@ｂ"}) {
    SCOPED_TRACE(typed);
    Program p;
    p.Start();
    p.Play({input::Fill("txtId", typed), input::Tab()});
    EXPECT_EQ(gobjConf->Id(), typed);
    EXPECT_NE(p.form().focus()->name(), "txtId");
  }
}

// A UTF-8 or UTF-16 file holds any character; a line break is refused in every file.
TEST(AddressCheck, WhatTheFileCanHoldFollowsItsEncoding) {
  struct Case {
    const char* fixture;
    std::string typed;
    bool accepted;
    std::vector<std::string> refused;  // the characters named when it is not
  };
  // The same 새, ñ and 🎉 pass with the UTF-8 fixture loaded and are refused with typical.ini.
  const Case cases[] = {
      {"config/unicode-utf8.ini", "새-ñ-🎉@example.kr", true, {}},
      {"config/unicode-utf16le.ini", "새-ñ-🎉@example.kr", true, {}},
      {"config/unicode-utf16be.ini", "caf\xc3\xa9@example.jp", true, {}},
      {"config/unicode-utf8.ini", "a@b\r\nkeyserver=x", false, {"\r", "\n"}},
      // Only the characters code page 932 lacks are named; 例 and the hyphens are in it.
      {"config/typical.ini", "새-ñ-🎉@例.jp", false, {"새", "ñ", "🎉"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + ": " + c.typed);
    Program p;
    p.PutIni(TestData(c.fixture));
    p.Start();
    // Read after Start, which loads the fixture's own address; a refusal must leave exactly this
    // value.
    const std::string before = gobjConf->Id();
    if (!c.accepted) {
      p.Expect(messages::kWrongTitle, messages::UnusableCharacters(c.refused), BoxStyle::Exclamation);
    }
    p.Play({input::Fill("txtId", c.typed), input::Tab()});
    EXPECT_EQ(gobjConf->Id(), c.accepted ? c.typed : before);
    EXPECT_EQ(p.form().focus()->name() != "txtId", c.accepted);
  }
}

// Clicking Quit takes the focus from txtId and so runs the address check, which fails on the empty
// text. The close box skips that check, so no second box is queued for it.
TEST(AddressCheck, QuitIsSwallowedButTheCloseBoxEndsAtOnce) {
  Program p;
  p.Start();
  p.Expect(messages::kWrongTitle, std::string(messages::kAddressEmpty), BoxStyle::Exclamation);
  p.Play({input::Click("cmdMain", 1)});  // txtId is empty and focused
  EXPECT_FALSE(p.ended());
  p.Play({input::CloseBox()});
  EXPECT_TRUE(p.ended());
  EXPECT_FALSE(p.HasIni());
}

// Yes agrees to abort, so it leaves the file and the window as they were; No goes on to write and
// ends the program. The fixture's address is valid, so leaving txtId raises no box of its own.
TEST(Write, DialUpWithoutTheWizardAsksFirst) {
  struct Case {
    const char* name;
    BoxAnswer answer;
    bool written;
  };
  for (const Case c : {Case{"Yes aborts the write", BoxAnswer::Yes, false},
                       Case{"No writes in full", BoxAnswer::No, true}}) {
    SCOPED_TRACE(c.name);
    Program p;
    p.PutIni(TestData(kTypical));
    p.Start();
    p.Expect(messages::kAbortTitle, messages::WizardNotRunQuestion(), BoxStyle::YesNoQuestion, c.answer);
    if (c.written) ExpectSuccess(p);
    p.Play({input::Click("optNetwork", 1), input::Click("cmdMain", 0)});
    EXPECT_EQ(p.ended(), c.written);
    EXPECT_EQ(p.Ini(), TestData(c.written ? "config/typical.full-dialup-before-wizard.ini" : kTypical));
  }
}

// The same dial-up write as above, but with no vrelk.ini at start the wizard question must not
// come. The address has to be typed here because txtId starts empty.
TEST(Write, WithoutAClientFileDialUpAsksNothing) {
  Program p;
  p.Start();
  ExpectSuccess(p);
  p.Play({input::Fill("txtId", "a@b"), input::Click("optNetwork", 1), input::Click("cmdMain", 0)});
  EXPECT_TRUE(p.ended());
  EXPECT_EQ(p.Ini(), TestData("config/fresh.full-dialup.ini"));
}

TEST(Write, FullPermanentWriteStoresTheAcceptedAddress) {
  Program p;
  p.PutIni(TestData(kTypical));
  p.Start();
  ExpectSuccess(p);
  // Enter is pressed while txtId still has the focus, so the address must be checked and taken
  // over before the write, without a click elsewhere.
  p.Play({input::Fill("txtId", "new@example.jp"), input::Enter()});
  EXPECT_TRUE(p.ended());
  // The wizard never ran, but a permanent connection writes 0 thresholds anyway.
  EXPECT_EQ(p.Ini(), TestData("config/typical.full-permanent.ini"));
}

TEST(Write, ExpertWriteTouchesOnlyTheOrderAndAsksNothingMore) {
  Program p;
  p.PutIni(TestData(kTypical));
  p.Start();
  // This question comes at the click on chkExpert, the success box only at the write, hence the
  // order of the two.
  p.Expect(messages::kExpertTitle, messages::ExpertQuestion(), BoxStyle::YesNoQuestionDefaultNo, BoxAnswer::Yes);
  ExpectSuccess(p);
  // Dial-up and no wizard run: the expert write still asks no question.
  p.Play({input::Click("optProject", 3), input::Click("optNetwork", 1), input::Click("chkExpert"),
          input::Fill("txtId", "ignored@example.jp"), input::Click("cmdMain", 0)});
  EXPECT_TRUE(p.ended());
  EXPECT_EQ(p.Ini(), TestData("config/typical.expert-rc5-then-ogr.ini"));
}

TEST(Write, AnsweringNoToTheExpertQuestionUnticksTheBox) {
  Program p;
  p.Start();
  p.Expect(messages::kExpertTitle, messages::ExpertQuestion(), BoxStyle::YesNoQuestionDefaultNo, BoxAnswer::No);
  p.Play({input::Fill("txtId", "a@b"), input::Click("chkExpert")});
  EXPECT_FALSE(p.control("chkExpert").value());
  // Unticking by hand asks nothing.
  p.Expect(messages::kExpertTitle, messages::ExpertQuestion(), BoxStyle::YesNoQuestionDefaultNo, BoxAnswer::Yes);
  // Two clicks but one queued box: the first ticks and asks, the second unticks silently. The
  // answer is Yes this time, since after a No the box would be unticked already and the second
  // click would ask again.
  p.Play({input::Click("chkExpert"), input::Click("chkExpert")});
  EXPECT_FALSE(p.control("chkExpert").value());
}

TEST(Information, AboutRouterAndQuit) {
  Program p;
  p.PutIni("[networking]\r\ndialup-watcher=passive\r\n");
  p.Start();
  const platform::Version v = platform::ProgramVersion();
  const std::string about = messages::AboutText(v.major, v.minor, v.revision);
  // Queued twice because the script opens the about box twice, by its button and by Escape.
  p.Expect(messages::kAboutTitle, about, BoxStyle::Information);
  p.Expect(messages::kAboutTitle, about, BoxStyle::Information);
  p.Expect(messages::kRouterTitle, messages::RouterText(), BoxStyle::Information);
  p.Play({input::Fill("txtId", "a@b"), input::Click("cmdMain", 2), input::Escape(), input::Alt('R')});
  EXPECT_FALSE(p.ended());
  p.Play({input::Alt('X')});
  EXPECT_TRUE(p.ended());
  EXPECT_EQ(p.Ini(), "[networking]\r\ndialup-watcher=passive\r\n") << "quitting writes nothing";
}

TEST(Options, ProjectAndNetworkClicksSetTheConfiguration) {
  struct Case {
    int option;
    const char* order;
    int checks;
  };
  // One Program serves all rows, so each click starts from the state the last one left. Option 0
  // comes last and must undo option 3: the order goes back to OGR before RC5 and the checks from 0
  // to 4.
  const Case cases[] = {{1, "DES,CSC,RC5,OGR", 4}, {2, "DES,CSC,OGR,RC5", 0},
                        {3, "DES,CSC,RC5,OGR", 0}, {0, "DES,CSC,OGR,RC5", 4}};
  Program p;
  p.Start();
  p.Play({input::Fill("txtId", "a@b")});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    p.Play({input::Click("optProject", c.option)});
    EXPECT_EQ(gobjConf->ProjectPriority(), c.order);
    EXPECT_EQ(gobjConf->FrequentThresholdChecks(), c.checks);
  }
  // Alt+D selects dial-up, network 1, which enables the wizard button; Alt+L returns to 0 and must
  // disable it again.
  p.Play({input::Alt('D')});
  EXPECT_EQ(gobjConf->Network(), 1);
  EXPECT_TRUE(p.control("cmdBufWiz").enabled());
  p.Play({input::Alt('L')});
  EXPECT_EQ(gobjConf->Network(), 0);
  EXPECT_FALSE(p.control("cmdBufWiz").enabled());
  EXPECT_FALSE(p.control("cmdNetwork").enabled());
}

}  // namespace
}  // namespace ui_test
