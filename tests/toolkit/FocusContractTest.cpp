// The focus-leave rule on the headless back end: the scripted user's clicks and
// keys are the input it hands to the model.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/toolkit/FocusContract.h"
#include "toolkit/headless/HeadlessToolkit.h"

namespace toolkit::contract {
namespace {

headless::Input InputFor(const Way& way) {
  namespace in = headless::input;
  switch (way.kind) {
    case Way::Kind::Click:
      return in::Click(way.control, way.index);
    case Way::Kind::Tab:
      return in::Tab();
    case Way::Kind::ShiftTab:
      return in::ShiftTab();
    case Way::Kind::AccessKey:
      return in::Alt(way.key);
    case Way::Kind::Enter:
      return in::Enter();
  }
  return in::Enter();
}

class HeadlessDriver : public Driver {
 public:
  Outcome Run(const Way& way, bool refuse, std::size_t /*scripted: all in at once*/) override {
    std::vector<std::string> faults;
    Outcome o;
    {
      headless::HeadlessToolkit kit([&](const std::string& m) { faults.push_back(m); });
      ContractForm contract(kit, refuse);
      contract.form.Show();
      o.opened = testing::Snapshot(contract.form);
      if (refuse) kit.ExpectBox(std::string(kRefusalTitle), std::string(kRefusal), BoxStyle::Exclamation);
      kit.Script({InputFor(way)});
      kit.Run();
      o.after = testing::Snapshot(contract.form);
      o.log = contract.log;
      o.boxes = contract.boxes;
      o.focus = testing::Describe(contract.form.focus());
      contract.form.Unload();
    }
    EXPECT_THAT(faults, ::testing::IsEmpty());  // boxes as expected, the script used up
    return o;
  }
};

TEST(FocusLeaveContract, HeadlessBackEnd) {
  HeadlessDriver driver;
  CheckFocusLeaveContract(driver);
}

}  // namespace
}  // namespace toolkit::contract
