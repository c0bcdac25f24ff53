// The work-buffer estimate and the whole-number conversion it shares with the wizard.
#include <gtest/gtest.h>

#include <limits>

#include "config/WholeNumber.h"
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
  };
  config_test::ClientFolder client;
  auto conf = client.Make();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "family " << c.cpu << ", " << c.clock << " MHz, " << c.hours << " h");
    EXPECT_EQ(conf->GetRc5ProducingPower(c.cpu, c.clock, c.hours), c.rc5Power);
    EXPECT_EQ(conf->GetOgrProducingPower(c.cpu, c.clock, c.hours), c.ogrPower);
    conf->ChangedBufSet = false;
    conf->AutoSetWorkunitThreshold(c.cpu, c.clock, c.hours);
    EXPECT_EQ(conf->Rc5FetchWorkunitThreshold(), c.rc5Threshold);
    EXPECT_EQ(conf->OgrFetchWorkunitThreshold(), c.ogrThreshold);
    EXPECT_FALSE(conf->ChangedBufSet) << "the wizard sets it, not the estimate";
  }
}

TEST(Estimate, AbsurdInputsSaturateInsteadOfOverflowing) {
  const EstimateCase cases[] = {
      {6, kMax, kMax, kMax, kMax, kMax, kMax},
      {6, kMax, 24, 2094335999, kMax, 10847105, 21694210},  // only the doubling overflows
      {0, 2000000000, 1, 26419759, 52839518, 166154, 332308},
      {6, kMin, kMax, kMin, 0, kMin, 5},
      {6, kMin, kMin, kMax, kMax, kMax, kMax},
  };
  config_test::ClientFolder client;
  auto conf = client.Make();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "family " << c.cpu << ", " << c.clock << " MHz, " << c.hours << " h");
    conf->AutoSetWorkunitThreshold(c.cpu, c.clock, c.hours);
    EXPECT_GE(conf->Rc5FetchWorkunitThreshold(), 0);
    EXPECT_EQ(conf->Rc5FetchWorkunitThreshold(), c.rc5Threshold);
    EXPECT_EQ(conf->OgrFetchWorkunitThreshold(), c.ogrThreshold);
    EXPECT_EQ(conf->GetRc5ProducingPower(c.cpu, c.clock, c.hours), c.rc5Power);
    EXPECT_EQ(conf->GetOgrProducingPower(c.cpu, c.clock, c.hours), c.ogrPower);
  }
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
