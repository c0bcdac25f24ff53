#include "config/WorkBufferEstimate.h"

#include <algorithm>
#include <limits>

#include "config/WholeNumber.h"

namespace work_buffer {
namespace {

// Work per MHz and second: RC5 in keys, OGR in search steps.
struct FamilyRates {
  double rc5;
  double ogr;
};

// Indexed by the position of the family in the wizard's CPU list.
constexpr FamilyRates kRates[] = {
    {985, 3000},   // intel 486
    {1340, 4000},  // intel Pentium, MMX Pentium
    {3300, 5500},  // AMD K5
    {2370, 4500},  // Cyrix 6x86, 6x86MX, MII
    {1580, 5500},  // AMD K6, K6-2, K6-2+, K6-III
    {2840, 6600},  // intel Pentium Pro, II, III, Xeon, Celeron
    {3030, 7600},  // AMD Athlon, Duron
    {1300, 4000},  // Intel Pentium 4
    {200, 500},    // Intel Itanium!?
};
constexpr FamilyRates kUnknownFamily = kRates[5];

constexpr double kRc5UnitSize = 268435456.0;     // 2^28 keys
constexpr double kOgrUnitSize = 130000000000.0;  // 1.3e11 steps
constexpr double kSecondsPerHour = 3600.0;

FamilyRates RatesOf(std::int32_t cpuFamily) {
  constexpr auto count = static_cast<std::int32_t>(sizeof kRates / sizeof kRates[0]);
  return cpuFamily >= 0 && cpuFamily < count ? kRates[cpuFamily] : kUnknownFamily;
}

std::int32_t UnitsPerDay(double rate, double unitSize, std::int32_t clockMhz,
                         std::int32_t hoursPerDay) {
  // The order of the operations is part of the result: it decides how the
  // halves round.
  const double units = rate * clockMhz * hoursPerDay * kSecondsPerHour / unitSize;
  // Absurd clock rates or hours would not fit: the estimate saturates instead.
  return whole_number::ToInt32Clamped(units);
}

std::int32_t Doubled(std::int32_t units) {
  const std::int64_t twice = 2 * static_cast<std::int64_t>(units);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      twice, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t Rc5UnitsPerDay(std::int32_t cpuFamily, std::int32_t clockMhz, std::int32_t hoursPerDay) {
  return UnitsPerDay(RatesOf(cpuFamily).rc5, kRc5UnitSize, clockMhz, hoursPerDay);
}

std::int32_t OgrUnitsPerDay(std::int32_t cpuFamily, std::int32_t clockMhz, std::int32_t hoursPerDay) {
  return UnitsPerDay(RatesOf(cpuFamily).ogr, kOgrUnitSize, clockMhz, hoursPerDay);
}

std::int32_t Rc5Threshold(std::int32_t unitsPerDay) {
  const std::int32_t r = Doubled(unitsPerDay);
  // Too little RC5 work to be worth buffering at all; otherwise at least 100.
  if (r <= 20) return 0;
  return r < 100 ? 100 : r;
}

std::int32_t OgrThreshold(std::int32_t unitsPerDay) {
  const std::int32_t g = Doubled(unitsPerDay);
  return g <= 5 ? 5 : g;
}

}  // namespace work_buffer
