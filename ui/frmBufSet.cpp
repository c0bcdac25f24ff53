/*
 * Runs the dialog that takes a CPU family, a clock and working hours and hands them to the shared
 * configuration object. Typed text goes through ReadNumber and then a conversion to 32 bits, with
 * a complaint at the first step that fails. The entries are checked in their validate events and
 * again on OK, and gobjConf must exist by then.
 */
#include "ui/frmBufSet.h"

#include <string>

#include "config/WholeNumber.h"
#include "ui/Messages.h"
#include "ui/NumberText.h"
#include "ui/basMain.h"
#include "ui/frmBufSetLayout.h"

namespace ui {

namespace {
constexpr int kOk = 0;
constexpr int kCancel = 1;
constexpr std::int32_t kHoursPerDay = 24;
}  // namespace

frmBufSet::frmBufSet(toolkit::Toolkit& toolkit) : form_(toolkit, frmBufSetLayout()) {
  form_.onLoad = [this] { Load(); };
  form_.OnClick("cmdBufSet", [this](int index) { cmdBufSetClick(index); });
  form_.OnValidate("txtCpu", [this](toolkit::ValidateEvent& event) { txtCpuValidate(event); });
  form_.OnValidate("txtWorking", [this](toolkit::ValidateEvent& event) { txtWorkingValidate(event); });
}

void frmBufSet::Load() {
  toolkit::Control& cpu = form_("cboCpu");
  form_.SetVisible(cpu, false);
  for (std::string_view family : kCpuFamilies) form_.AddItem(cpu, std::string(family));
  form_.SetListIndex(cpu, kInitialCpuFamily);
  form_.SetVisible(cpu, true);
}

void frmBufSet::Complain(std::string_view message) {
  form_.toolkit().ShowMessage(message, messages::kWrongTitle, toolkit::BoxStyle::Exclamation);
}

// An empty result means the user has already been told why, so callers must not complain again.
std::optional<std::int32_t> frmBufSet::WholeNumberOrComplain(std::string_view name) {
  const std::optional<double> number = ReadNumber(form_(name).text());
  if (!number) {
    Complain(messages::kNotANumber);
    return std::nullopt;
  }
  const std::optional<std::int32_t> whole = whole_number::ToInt32(*number);
  if (!whole) Complain(messages::kTooLarge);
  return whole;
}

std::optional<std::int32_t> frmBufSet::ClockOrComplain() { return WholeNumberOrComplain("txtCpu"); }

std::optional<std::int32_t> frmBufSet::HoursOrComplain() {
  const std::optional<std::int32_t> hours = WholeNumberOrComplain("txtWorking");
  // 24 itself passes and 25 is refused. A missing value skips the test and is returned as it is.
  if (hours && *hours > kHoursPerDay) {
    Complain(messages::kOnly24Hours);
    return std::nullopt;
  }
  return hours;
}

void frmBufSet::txtCpuValidate(toolkit::ValidateEvent& event) {
  // Any number passes here, 0 and negative ones too; one too large for the
  // estimate is refused when OK is pressed.
  if (!ReadNumber(form_("txtCpu").text())) {
    event.cancel = true;
    Complain(messages::kNotANumber);
  }
}

void frmBufSet::txtWorkingValidate(toolkit::ValidateEvent& event) {
  if (!HoursOrComplain()) event.cancel = true;
}

void frmBufSet::cmdBufSetClick(int index) {
  if (index == kCancel) {
    form_.Unload();
    return;
  }
  if (index != kOk) return;

  const int cpu = form_("cboCpu").listIndex();
  // Checked again because the validate event only asks for a number: 99999999999 passes there and
  // is refused here as too large.
  const std::optional<std::int32_t> clock = ClockOrComplain();
  if (!clock) {
    form_.SetFocus(form_("txtCpu"));
    return;
  }
  const std::optional<std::int32_t> hours = HoursOrComplain();
  if (!hours) {
    form_.SetFocus(form_("txtWorking"));
    return;
  }
  // Both numbers are known to be good before the configuration is touched, so a refused entry
  // leaves it unchanged and the dialog open.
  gobjConf->AutoSetWorkunitThreshold(cpu, *clock, *hours);
  gobjConf->ChangedBufSet = true;
  form_.Unload();
}

}  // namespace ui
