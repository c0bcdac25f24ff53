// A control as the design creates it: caption, flags, access key, focus ability.
#include <gtest/gtest.h>

#include "SampleForm.h"
#include "toolkit/AccessKey.h"

namespace toolkit::testing {
namespace {

TEST(ControlTest, AccessKeyIsTheLetterAfterASingleAmpersand) {
  struct Row {
    ControlKind kind;
    const char* caption;
    char key;
  } rows[] = {
      {ControlKind::Label, "メールアドレス(&I):", 'I'},
      {ControlKind::CommandButton, "&save", 'S'},  // reported upper-cased
      {ControlKind::OptionButton, "A&&B (&Z)", 'Z'},  // "&&" is a literal ampersand
      {ControlKind::CheckBox, "Tom && Jerry", 0},
      {ControlKind::Frame, "trailing &", 0},
      {ControlKind::CommandButton, "OK", 0},
      {ControlKind::CommandButton, "&1 first", '1'},
      {ControlKind::Label, "&&&X", 'X'},
      {ControlKind::TextBox, "&contents", 0},  // a text box's caption is what it holds
      {ControlKind::Label, "(&é)", 0},             // only ASCII letters and digits mark keys
      {ControlKind::CommandButton, "&: colon", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.caption);
    ControlSpec spec{"c", kNoIndex, row.kind, row.caption, {0, 0, 10, 10}, 0, "", "", flags::None};
    EXPECT_EQ(Control(spec).accessKey(), row.key);
  }
}

// Captions and pressed keys meet through one rule that no locale bends.
TEST(ControlTest, AccessKeysAreAsciiLettersAndDigitsUpperCased) {
  struct Row {
    unsigned int ch;
    char key;
  } rows[] = {
      {'a', 'A'}, {'z', 'Z'}, {'i', 'I'}, {'Q', 'Q'}, {'0', '0'}, {'9', '9'},
      {' ', 0},   {'&', 0},   {'@', 0},   {'[', 0},   {'`', 0},   {'{', 0},
      {0, 0},     {0xE9, 0},  {0xFF, 0},  {0x130, 0},  // é, ÿ in Latin-1; dotted capital I
      {0x131, 0}, {0xFF41, 0},  // dotless small i; full-width a
      {0x161, 0},  // š, whose low byte is 'a'
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ch);
    EXPECT_EQ(AccessKeyOf(row.ch), row.key);
  }
}

TEST(ControlTest, OnlyEnabledVisibleNonLabelsTakeTheFocus) {
  struct Row {
    ControlKind kind;
    unsigned flags;
    bool takes;
  } rows[] = {
      {ControlKind::Label, flags::None, false},         {ControlKind::Frame, flags::None, false},
      {ControlKind::TextBox, flags::None, true},        {ControlKind::TextBox, flags::Disabled, false},
      {ControlKind::OptionButton, flags::None, true},   {ControlKind::CheckBox, flags::None, true},
      {ControlKind::CommandButton, flags::Disabled, false}, {ControlKind::DropDownList, flags::None, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.kind) * 100 + static_cast<int>(row.flags));
    ControlSpec spec{"c", kNoIndex, row.kind, "x", {0, 0, 10, 10}, 0, "", "", row.flags};
    EXPECT_EQ(Control(spec).CanTakeFocus(), row.takes);
  }
}

TEST_F(SampleFormTest, ControlsStartFromTheirDesignRows) {
  struct Row {
    const char* name;
    int index;
    const char* text;
    bool value, enabled;
  } rows[] = {
      {"txtName", kNoIndex, "太郎", false, true}, {"optColor", 0, "赤(&O)", true, true},
      {"optColor", 1, "青(&O)", false, true},     {"optSize", 1, "大(&L)", true, true},
      {"chkAgree", kNoIndex, "同意する(&A)", false, true}, {"cmdAct", 2, "削除(&D)", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Describe(&c(row.name, row.index)));
    Control& ctl = c(row.name, row.index);
    EXPECT_EQ(ctl.text(), row.text);
    EXPECT_EQ(ctl.value(), row.value);
    EXPECT_EQ(ctl.enabled(), row.enabled);
    EXPECT_TRUE(ctl.visible());
  }
  EXPECT_EQ(c("cboKind").items(), (std::vector<std::string>{"甲", "乙", "丙"}));
  EXPECT_EQ(c("cboKind").text(), "甲");
}

TEST_F(SampleFormTest, TheFirstFocusableControlInTabOrderHoldsTheFocusWhenShown) {
  std::vector<std::string> order;
  for (Control* ctl : form->TabOrder()) order.push_back(Describe(ctl));
  EXPECT_THAT(order, ::testing::ElementsAre("lblName", "txtName", "txtAge", "fraColor", "optColor(0)",
                                            "optColor(1)", "optColor(2)", "fraSize", "optSize(0)",
                                            "optSize(1)", "chkAgree", "cboKind", "cmdAct(0)", "cmdAct(1)",
                                            "cmdAct(2)", "lblAmp"));
  EXPECT_EQ(focusName(), "txtName");  // the label before it never takes the focus
}

TEST_F(SampleFormTest, ThePickedEntryIsTheListText) {
  Play({headless::input::Pick("cboKind", 2)});
  EXPECT_EQ(c("cboKind").listIndex(), 2);
  EXPECT_EQ(c("cboKind").text(), "丙");
  form->SetText(c("cboKind"), "乙");  // a pick-only list shows one of its entries
  EXPECT_EQ(c("cboKind").listIndex(), 1);
  form->SetText(c("cboKind"), "戊");
  EXPECT_EQ(c("cboKind").listIndex(), 1);
}

}  // namespace
}  // namespace toolkit::testing
