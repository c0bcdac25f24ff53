// Turning a computed or typed value into a whole number: the nearest integer,
// a value exactly halfway going to the even neighbour (2.5 gives 2, 3.5 gives 4).
#pragma once

#include <cstdint>
#include <optional>

namespace whole_number {

double RoundHalfEven(double value);

// The rounded value as a 32-bit signed integer; nothing when it does not fit
// (or the value is not a number).
std::optional<std::int32_t> ToInt32(double value);

// The rounded value, clamped to the 32-bit signed range (NaN gives 0).
std::int32_t ToInt32Clamped(double value);

}  // namespace whole_number
