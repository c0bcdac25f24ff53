/*
 * Builds two window layouts for the toolkit tests and runs the fixture around the larger one.
 * SetUp makes the headless toolkit first and the form on top of it, attaches handlers that write
 * to log, then shows the form and empties log, so a test starts with a loaded window and no
 * entries. Messages the toolkit reports gather in faults, which TearDown checks once both objects
 * are gone. Each layout is a function-local static, built on the first call and handed out by
 * reference.
 */
#include "SampleForm.h"

#include <algorithm>
#include <cctype>

namespace toolkit::testing {

namespace {
using K = ControlKind;
constexpr FontSpec kFont{"ＭＳ Ｐゴシック", 10.2, 400, 128};
}  // namespace

// The rows are deliberately not in tab order.
const FormSpec& SampleFormSpec() {
  // Lengths are in twips, 1440 to the inch, so the width of 6000 is 400 pixels at 96 DPI. An
  // option's position counts from its frame: optColor(1) at 720 in fraColor at 1080 lies 1800 down
  // the form. A doubled ampersand is a literal one, so lblAmp reads A&B and its access key is Z.
  static const FormSpec spec{
      "frmSample",
      "見本",
      6000,
      5400,
      kFont,
      {
          {"cmdAct", 0, K::CommandButton, "OK", {2280, 4800, 1452, 372}, 12, "", "", flags::Default},
          {"lblName", kNoIndex, K::Label, "名前(&N):", {180, 240, 1632, 372}, 0, "", "", flags::Transparent},
          {"txtName", kNoIndex, K::TextBox, "太郎", {1860, 180, 3492, 372}, 1, "", "書くにゅ。", flags::None},
          {"txtAge", kNoIndex, K::TextBox, "20", {1860, 600, 732, 372}, 2, "", "", flags::RightAlign},
          {"fraColor", kNoIndex, K::Frame, "色(&K)", {120, 1080, 5232, 1272}, 3, "", "", flags::None},
          {"optColor", 0, K::OptionButton, "赤(&O)", {300, 300, 1692, 372}, 4, "fraColor", "", flags::Selected},
          {"optColor", 1, K::OptionButton, "青(&O)", {300, 720, 1692, 372}, 5, "fraColor", "", flags::None},
          {"optColor", 2, K::OptionButton, "緑(&G)", {2280, 300, 1692, 372}, 6, "fraColor", "", flags::None},
          {"fraSize", kNoIndex, K::Frame, "大きさ", {120, 2460, 5232, 900}, 7, "", "", flags::None},
          {"optSize", 0, K::OptionButton, "小(&S)", {300, 300, 1692, 372}, 8, "fraSize", "", flags::None},
          {"optSize", 1, K::OptionButton, "大(&L)", {2280, 300, 1692, 372}, 9, "fraSize", "", flags::Selected},
          {"chkAgree", kNoIndex, K::CheckBox, "同意する(&A)", {180, 3480, 5112, 372}, 10, "", "", flags::None},
          {"cboKind", kNoIndex, K::DropDownList, "", {180, 3960, 3672, 300}, 11, "", "", flags::None},
          {"cmdAct", 1, K::CommandButton, "取消(&C)", {3900, 4800, 1452, 372}, 13, "", "", flags::Cancel},
          {"cmdAct", 2, K::CommandButton, "削除(&D)", {120, 4800, 1452, 372}, 14, "", "", flags::Disabled},
          {"lblAmp", kNoIndex, K::Label, "A&&B (&Z)", {4000, 3960, 1352, 372}, 15, "", "", flags::None},
      }};
  return spec;
}

const FormSpec& SampleDialogSpec() {
  static const FormSpec spec{
      "frmDialog",
      "小窓",
      3000,
      1500,
      kFont,
      {
          {"txtValue", kNoIndex, K::TextBox, "1", {120, 120, 1200, 372}, 0, "", "", flags::None},
          {"cmdDlg", 0, K::CommandButton, "OK", {120, 900, 972, 372}, 1, "", "", flags::Default},
          {"cmdDlg", 1, K::CommandButton, "Cancel", {1200, 900, 972, 372}, 2, "", "", flags::Cancel},
      }};
  return spec;
}

void SampleFormTest::SetUp() {
  kit = std::make_unique<headless::HeadlessToolkit>([this](const std::string& m) { faults.push_back(m); });
  form = std::make_unique<Form>(*kit, SampleFormSpec());
  Form& f = *form;
  // Set before Show, which runs it; the list has no entries until then.
  f.onLoad = [this, &f] {
    log.push_back("load");
    for (const char* item : {"甲", "乙", "丙"}) f.AddItem(f("cboKind"), item);
    f.SetListIndex(f("cboKind"), 0);
  };
  f.onUnload = [this] { log.push_back("unload"); };
  for (const char* group : {"optColor", "optSize", "cmdAct", "lblName"}) {
    // The group pointer is captured by value because the loop variable is gone when a click comes;
    // the literal it points to lives on. An indexed control logs as cmdAct(2), one without an
    // index as plain lblName.
    f.OnClick(group, [this, group](int i) {
      log.push_back(std::string(group) + (i == kNoIndex ? "" : "(" + std::to_string(i) + ")"));
    });
  }
  f.OnClick("chkAgree", [this, &f](int) { log.push_back(f("chkAgree").value() ? "chkAgree=1" : "chkAgree=0"); });
  f.OnValidate("txtName", [this, &f](ValidateEvent& e) {
    log.push_back("check txtName");
    if (f("txtName").text().empty()) {
      e.cancel = true;
      kit->ShowMessage(kRefusedName, kTitle, BoxStyle::Exclamation);
    }
  });
  f.OnValidate("txtAge", [this, &f](ValidateEvent& e) {
    log.push_back("check txtAge");
    const std::string& t = f("txtAge").text();
    // all_of is true for an empty range, so empty text needs its own test. The unsigned char
    // parameter keeps isdigit defined for the bytes of Japanese text, which may be negative as
    // char.
    if (t.empty() || !std::all_of(t.begin(), t.end(), [](unsigned char ch) { return std::isdigit(ch); })) {
      e.cancel = true;
      kit->ShowMessage(kRefusedAge, kTitle, BoxStyle::Exclamation);
    }
  });
  f.Show();
  log.clear();  // the load is not what the tests look at
}

void SampleFormTest::TearDown() {
  // The form was built on *kit, so it goes first.
  form.reset();
  kit.reset();  // reports expected boxes never shown and inputs never used
  if (!faultsExpected) {
    EXPECT_THAT(faults, ::testing::IsEmpty());
  }
}

// Counts matches instead of stopping at the first, so two selected options give -2 just as none
// does. As laid out, optSize gives 1.
int SampleFormTest::Selected(std::string_view group) const {
  int found = -2, count = 0;
  for (auto& ctl : form->controls()) {
    if (ctl->name() == group && ctl->value()) {
      found = ctl->index();
      ++count;
    }
  }
  return count == 1 ? found : -2;
}

}  // namespace toolkit::testing
