// The buffer wizard: CPU family, clock rate and daily hours of use in, estimated
// fetch thresholds out (on OK). A new one is made for every opening.
#pragma once

#include <cstdint>
#include <optional>

#include "toolkit/Form.h"
#include "toolkit/Toolkit.h"

namespace ui {

class frmBufSet {
 public:
  explicit frmBufSet(toolkit::Toolkit& toolkit);
  toolkit::Form& form() { return form_; }

 private:
  void Load();
  void cmdBufSetClick(int index);
  void txtCpuValidate(toolkit::ValidateEvent& event);
  void txtWorkingValidate(toolkit::ValidateEvent& event);

  // The field's whole number, or nothing after telling the user what is wrong.
  std::optional<std::int32_t> WholeNumberOrComplain(std::string_view textBox);
  std::optional<std::int32_t> ClockOrComplain();
  std::optional<std::int32_t> HoursOrComplain();
  void Complain(std::string_view message);

  toolkit::Form form_;
};

}  // namespace ui
