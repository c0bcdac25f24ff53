// How many work units of each project a machine completes per day, from its CPU
// family, clock rate and daily hours of use.
#pragma once

#include <cstdint>

namespace work_buffer {

std::int32_t Rc5UnitsPerDay(std::int32_t cpuFamily, std::int32_t clockMhz, std::int32_t hoursPerDay);
std::int32_t OgrUnitsPerDay(std::int32_t cpuFamily, std::int32_t clockMhz, std::int32_t hoursPerDay);

// The fetch thresholds that keep about two days of work buffered.
std::int32_t Rc5Threshold(std::int32_t unitsPerDay);
std::int32_t OgrThreshold(std::int32_t unitsPerDay);

}  // namespace work_buffer
