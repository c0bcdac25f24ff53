#include "config/WholeNumber.h"

#include <cmath>
#include <limits>

namespace whole_number {

double RoundHalfEven(double value) {
  // Explicit rather than nearbyint(): the result must not depend on the
  // floating-point environment the caller happens to run in.
  const double down = std::floor(value);
  const double fraction = value - down;
  if (fraction < 0.5) return down;
  if (fraction > 0.5) return down + 1.0;
  return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

std::optional<std::int32_t> ToInt32(double value) {
  if (std::isnan(value)) return std::nullopt;
  const double rounded = RoundHalfEven(value);
  if (rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(rounded);
}

std::int32_t ToInt32Clamped(double value) {
  if (std::isnan(value)) return 0;
  if (auto exact = ToInt32(value)) return *exact;
  return value < 0 ? std::numeric_limits<std::int32_t>::min()
                   : std::numeric_limits<std::int32_t>::max();
}

}  // namespace whole_number
