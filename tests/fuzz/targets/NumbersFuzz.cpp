// Number reading, rounding and the buffer estimate on arbitrary input, under
// UndefinedBehaviorSanitizer (which also catches a double converted to an
// integer it does not fit). Checked: a rounded value that is reported to fit is
// the exact rounded value; the thresholds are never negative, the RC5 one is 0
// or at least 100 and the OGR one at least 5.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "config/WholeNumber.h"
#include "config/clsVrelkConf.h"
#include "platform/app/Application.h"
#include "tests/fuzz/targets/FuzzCheck.h"
#include "ui/NumberText.h"

namespace {

void CheckRounding(double value) {
  const std::optional<std::int32_t> whole = whole_number::ToInt32(value);
  const double rounded = whole_number::RoundHalfEven(value);
  const bool fits = !std::isnan(rounded) && rounded >= -2147483648.0 && rounded <= 2147483647.0;
  FUZZ_CHECK(whole.has_value() == fits);
  if (whole) {
    FUZZ_CHECK(static_cast<double>(*whole) == rounded);
    FUZZ_CHECK(std::fabs(rounded - value) <= 0.5);
    FUZZ_CHECK(whole_number::ToInt32Clamped(value) == *whole);
  }
}

clsVrelkConf& Conf() {
  static const auto app = platform::MakeApplicationAt("/nonexistent-rozazidi-fuzz", "rozazidi-fuzz");
  static const auto dir = platform::MakeSystemDirectoryLookup();
  static clsVrelkConf conf(*app, *dir);
  return conf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::int32_t cpu = input.ConsumeIntegral<std::int32_t>();
  const std::int32_t clock = input.ConsumeIntegral<std::int32_t>();
  const std::int32_t hours = input.ConsumeIntegral<std::int32_t>();
  const double raw = input.ConsumeFloatingPoint<double>();
  const std::string typed = input.ConsumeRemainingBytesAsString();

  CheckRounding(raw);
  if (const std::optional<double> number = ui::ReadNumber(typed)) CheckRounding(*number);

  clsVrelkConf& conf = Conf();
  conf.AutoSetWorkunitThreshold(cpu, clock, hours);
  const std::int32_t rc5 = conf.Rc5FetchWorkunitThreshold();
  const std::int32_t ogr = conf.OgrFetchWorkunitThreshold();
  FUZZ_CHECK(rc5 == 0 || rc5 >= 100);
  FUZZ_CHECK(ogr >= 5);
  conf.GetRc5ProducingPower(cpu, clock, hours);
  conf.GetOgrProducingPower(cpu, clock, hours);
  return 0;
}
