// The work-buffer estimate and the whole-number conversion it shares with the wizard.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "config/WholeNumber.h"
#include "config/WorkBufferEstimate.h"
#include "tests/config/ConfigTestSupport.h"

namespace {

struct EstimateCase {
  int cpu;
  int clock;
  int hours;
  int rc5Power;
  int rc5Threshold;
  int ogrPower;
  int ogrThreshold;
};

constexpr int kMax = std::numeric_limits<std::int32_t>::max();
constexpr int kMin = std::numeric_limits<std::int32_t>::min();

void ExpectEstimate(const EstimateCase& c) {
  SCOPED_TRACE(::testing::Message() << "family " << c.cpu << ", " << c.clock << " MHz, " << c.hours << " h");
  const std::int32_t rc5 = work_buffer::Rc5UnitsPerDay(c.cpu, c.clock, c.hours);
  const std::int32_t ogr = work_buffer::OgrUnitsPerDay(c.cpu, c.clock, c.hours);
  EXPECT_EQ(rc5, c.rc5Power);
  EXPECT_EQ(ogr, c.ogrPower);
  EXPECT_EQ(work_buffer::Rc5Threshold(rc5), c.rc5Threshold);
  EXPECT_EQ(work_buffer::OgrThreshold(ogr), c.ogrThreshold);
}

TEST(Estimate, ProducingPowerAndThresholds) {
  const EstimateCase cases[] = {
      {5, 400, 5, 76, 152, 0, 5},        // the wizard's initial entries (76.17, 0.37)
      {0, 66, 24, 21, 100, 0, 5},        // 20.92: doubled 42, raised to 100
      {1, 200, 3, 11, 100, 0, 5},        // 10.78: doubled 22
      {1, 100, 3, 5, 0, 0, 5},           // doubled 10: not worth buffering
      {6, 1000, 24, 975, 1950, 5, 10},   // OGR 5.05
      {7, 1500, 24, 628, 1256, 4, 8},    // 627.64; OGR 3.99
      {8, 800, 24, 51, 102, 0, 5},
      {9, 400, 5, 76, 152, 0, 5},        // unknown families estimate as family 5
      {-1, 400, 5, 76, 152, 0, 5},
      {5, 400, 0, 0, 0, 0, 5},
      {5, 0, 5, 0, 0, 0, 5},
      {5, 400, -3, -46, 0, 0, 5},        // negative hours: nothing to buffer
      {0, 8388608, 1, 110812, 221624, 697, 1394},  // 110812.5 rounds to the even 110812
      {2, 1000, 24, 1062, 2124, 4, 8},   // 1062.2; OGR 3.655
      // Every family at 3000 MHz for 24 hours: each rate of the table shows.
      {0, 3000, 24, 951, 1902, 6, 12},   // 951.11; OGR 5.98
      {1, 3000, 24, 1294, 2588, 8, 16},  // 1293.90; OGR 7.98
      {2, 3000, 24, 3186, 6372, 11, 22}, // 3186.46; OGR 10.97
      {3, 3000, 24, 2288, 4576, 9, 18},  // 2288.46; OGR 8.97
      {4, 3000, 24, 1526, 3052, 11, 22}, // 1525.64; OGR 10.97
      {5, 3000, 24, 2742, 5484, 13, 26}, // 2742.29; OGR 13.16
      {6, 3000, 24, 2926, 5852, 15, 30}, // 2925.75; OGR 15.15
      {7, 3000, 24, 1255, 2510, 8, 16},  // 1255.27; OGR 7.98
      {8, 3000, 24, 193, 386, 1, 5},     // 193.12; OGR 1.00, doubled 2
      {1, 185, 3, 10, 0, 0, 5},          // 9.97: doubled exactly 20, still not worth buffering
      {1, 2000, 12, 431, 862, 3, 6},     // OGR 2.66: doubled 6, above the floor of 5
      // 4000 x 340625 x 13 x 3600 / 1.3e11 is exactly 490.5, which goes to the even 490;
      // dividing any earlier makes it 490.50000000000006, which would give 491.
      {1, 340625, 13, 79577, 159154, 490, 980},
  };
  for (const auto& c : cases) ExpectEstimate(c);
}

// The settings object takes each project's threshold from that project's rate.
TEST(Estimate, TheSettingsTakeEachProjectsThreshold) {
  config_test::ClientFolder client;
  auto conf = client.Make();
  conf->ChangedBufSet = false;
  conf->AutoSetWorkunitThreshold(6, 1000, 24);  // RC5 975 a day, OGR 5: the two differ
  EXPECT_EQ(conf->Rc5FetchWorkunitThreshold(), 1950);
  EXPECT_EQ(conf->OgrFetchWorkunitThreshold(), 10);
  EXPECT_EQ(conf->GetRc5ProducingPower(6, 1000, 24), 975);
  EXPECT_EQ(conf->GetOgrProducingPower(6, 1000, 24), 5);
  EXPECT_FALSE(conf->ChangedBufSet) << "the wizard sets it, not the estimate";
}

TEST(Estimate, AbsurdInputsSaturateInsteadOfOverflowing) {
  const EstimateCase cases[] = {
      {6, kMax, kMax, kMax, kMax, kMax, kMax},
      {6, kMax, 24, 2094335999, kMax, 10847105, 21694210},  // only the doubling overflows
      {0, 2000000000, 1, 26419759, 52839518, 166154, 332308},
      {6, kMin, kMax, kMin, 0, kMin, 5},
      {6, kMin, kMin, kMax, kMax, kMax, kMax},
      // OGR: the product 2.29014093555e20 is not a double; rounded in the order the
      // estimate multiplies, it gives 1761646873.4999998 instead of the exact ...873.5,
      // so a more precise or reordered computation would answer 1761646874.
      {6, 892842470, 9375, kMax, kMax, 1761646873, kMax},
  };
  for (const auto& c : cases) ExpectEstimate(c);
}

TEST(WholeNumber, HalvesGoToTheEvenNeighbour) {
  const std::pair<double, double> cases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {76.5, 76}, {77.5, 78},
      {24.5, 24}, {24.6, 25}, {0.49999999999999994, 0}, {-0.5, -0.0}, {110812.5, 110812},
  };
  for (const auto& [value, rounded] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(whole_number::RoundHalfEven(value), rounded);
  }
}

TEST(WholeNumber, OnlyValuesThatFitBecomeInt32) {
  EXPECT_EQ(whole_number::ToInt32(2147483647.4), kMax);
  EXPECT_EQ(whole_number::ToInt32(2147483647.5), std::nullopt);
  EXPECT_EQ(whole_number::ToInt32(-2147483648.5), kMin);  // halves to the even -2147483648
  EXPECT_EQ(whole_number::ToInt32(-2147483649.0), std::nullopt);
  EXPECT_EQ(whole_number::ToInt32(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
  EXPECT_EQ(whole_number::ToInt32Clamped(1e300), kMax);
  EXPECT_EQ(whole_number::ToInt32Clamped(-1e300), kMin);
}

}  // namespace
