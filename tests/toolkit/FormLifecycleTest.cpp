// Load, show and unload: handlers, the end of the program, and the return to the
// design at every unload.
#include <algorithm>

#include "SampleForm.h"

namespace toolkit::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace in = headless::input;

TEST_F(SampleFormTest, UnloadReturnsEveryControlToItsDesign) {
  form->Unload();
  form->Show();
  const auto design = Snapshot(*form);
  log.clear();

  Play({in::Fill("txtAge", "99"), in::Click("optColor", 2), in::Click("chkAgree"), in::Pick("cboKind", 2)});
  form->AddItem(c("cboKind"), "丁");
  form->SetEnabled(c("cmdAct", 0), false);
  form->SetEnabled(c("cmdAct", 2), true);
  form->SetVisible(c("optSize", 0), false);
  form->SetText(c("lblName"), "氏名");
  ASSERT_FALSE(Snapshot(*form) == design);

  form->Unload();
  EXPECT_FALSE(form->shown());
  EXPECT_EQ(form->focus(), nullptr);
  form->Show();
  EXPECT_TRUE(Snapshot(*form) == design);  // the list holds what the load added, once
  EXPECT_EQ(focusName(), "txtName");
  EXPECT_EQ(std::count(log.begin(), log.end(), "load"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "unload"), 1);
}

TEST_F(SampleFormTest, LoadRunsOnceUntilTheFormIsUnloaded) {
  form->Load();
  form->Show();
  EXPECT_THAT(log, IsEmpty());  // the fixture loaded and showed it already
  form->Unload();
  form->Unload();
  form->Load();
  form->Load();
  EXPECT_TRUE(form->loaded());
  EXPECT_FALSE(form->shown());  // loaded, not shown
  EXPECT_THAT(log, ElementsAre("unload", "load"));
}

struct BareForm : ::testing::Test {
  std::vector<std::string> faults;
  headless::HeadlessToolkit kit{[this](const std::string& m) { faults.push_back(m); }};
  Form form{kit, SampleFormSpec()};
};

TEST_F(BareForm, NothingShowsWhenTheLoadEndsTheProgram) {
  form.onLoad = [this] { kit.End(); };
  form.ShowModal();  // would wait for input if it were shown
  EXPECT_FALSE(form.shown());
  EXPECT_EQ(kit.activeForm(), nullptr);
  EXPECT_TRUE(faults.empty());
}

TEST_F(BareForm, NothingShowsWhenTheLoadUnloadsTheForm) {
  int unloads = 0;
  form.onLoad = [this] { form.Unload(); };
  form.onUnload = [&unloads] { ++unloads; };
  form.Show();
  EXPECT_FALSE(form.shown());
  EXPECT_FALSE(form.loaded());
  EXPECT_EQ(unloads, 1);
  EXPECT_EQ(kit.activeForm(), nullptr);
}

TEST_F(BareForm, UnloadingFromItsOwnUnloadHandlerIsHarmless) {
  int unloads = 0;
  form.onUnload = [&] {
    ++unloads;
    form.Unload();
  };
  form.Show();
  form.Unload();
  EXPECT_EQ(unloads, 1);
  EXPECT_FALSE(form.loaded());
}

}  // namespace
}  // namespace toolkit::testing
