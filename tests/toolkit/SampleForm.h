// A window made for the tests: two checked text boxes, two option groups in
// frames, a check box, a drop-down list, labels with access keys, and default,
// cancel and disabled buttons. The fixture shows it on the headless back end and
// logs every handler it runs.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FormState.h"
#include "toolkit/Form.h"
#include "toolkit/headless/HeadlessToolkit.h"

namespace toolkit::testing {

const FormSpec& SampleFormSpec();
const FormSpec& SampleDialogSpec();

class SampleFormTest : public ::testing::Test {
 public:
  static constexpr const char* kRefusedName = "名前を書くにゅ。";
  static constexpr const char* kRefusedAge = "数字を書くにゅ。";
  static constexpr const char* kTitle = "違うにゅ";

  void SetUp() override;
  void TearDown() override;

  Control& c(std::string_view name, int index = kNoIndex) { return (*form)(name, index); }
  std::string focusName() const { return Describe(form->focus()); }
  // The index of the one selected option of a group; -2 when not exactly one is.
  int Selected(std::string_view group) const;
  void Play(std::vector<headless::Input> inputs) {
    kit->Script(std::move(inputs));
    kit->Run();
  }
  void ExpectRefusal(const char* text) { kit->ExpectBox(kTitle, text, BoxStyle::Exclamation); }

  std::vector<std::string> faults;
  std::vector<std::string> log;
  bool faultsExpected = false;  // a test of fault reporting checks them itself
  std::unique_ptr<headless::HeadlessToolkit> kit;
  std::unique_ptr<Form> form;
};

}  // namespace toolkit::testing
