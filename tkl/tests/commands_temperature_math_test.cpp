/*
 * Checks the temperature window and the calibration arithmetic directly, without a simulator,
 * against averages and calibrations worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tkl/temperature_window.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

struct WindowCase {
  const char* name;
  std::vector<int32_t> samples;
  int32_t expectedLast;
};

// Builds one `first` sample followed by `count` copies of `then`: the first fills the whole
// window, and the rest replace slots one at a time.
std::vector<int32_t> oneThenMany(int32_t first, int32_t then, int count) {
  std::vector<int32_t> samples{first};
  samples.insert(samples.end(), static_cast<std::size_t>(count), then);
  return samples;
}

TEST(ATemperatureWindow, AveragesTheLastSixteenReadings) {
  // Traces: 100 fills 16 slots and 116 replaces one, so 15 x 100 + 116 = 1616 / 16 = 101; with 15
  // newer readings, 100 + 15 x 116 = 1840 / 16 = 115; -100 then -108 gives -1608 / 16 = -100.5,
  // kept as -100. Sixteen int32 maxima sum beyond int32, yet the average must still come back as
  // the maximum.
  const std::vector<WindowCase> cases = {
      {"first reading fills the window", {123}, 123},
      {"100 then 116", {100, 116}, 101},
      {"15 newer readings leave one old slot", oneThenMany(100, 116, 15), 115},
      {"16 newer readings replace every slot", oneThenMany(100, 116, 16), 116},
      {"negative average truncates toward zero", {-100, -108}, -100},
      {"positive average truncates toward zero", {100, 108}, 100},
      {"extreme readings do not overflow", {kMax, kMax}, kMax},
      {"extreme negative readings do not overflow", {kMin, kMin}, kMin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window per case, because the first sample fills every slot.
    tkl::TemperatureWindow window;
    int32_t last = 0;
    for (int32_t s : c.samples) last = window.add(s);
    EXPECT_EQ(last, c.expectedLast);
  }
}

TEST(ATemperatureWindow, ReportsEachAverageAlongTheWay) {
  tkl::TemperatureWindow window;
  EXPECT_EQ(window.add(100), 100);
  EXPECT_EQ(window.add(116), 101);
  EXPECT_EQ(window.add(116), 102);
  EXPECT_EQ(window.add(-1600), -4);  // 13 x 100 + 2 x 116 - 1600 = -68, / 16 = -4.25
}

struct CalibrationCase {
  const char* name;
  int32_t average;
  double c1, c2, f;
  int32_t expected;
};

TEST(ACalibration, TruncatesEachStepAndSaturates) {
  const double nan = std::nan("");
  // Traces: 7 x 0.5 = 3.5 -> 3, minus 0.5 = 2.5 -> 2; -7 x 0.5 = -3.5 -> -3, minus 0.5 = -3.5 ->
  // -3; 1000 x 1e12 lies above int32 and -1000 x 1e12 below it; a NaN c1 makes every step NaN,
  // which gives 0.
  const std::vector<CalibrationCase> cases = {
      {"worked example", 25, 10, 2, 0.5, 5},
      {"initial parameters negate the reading", 215, 0, 0, -1, -215},
      {"second step truncates toward zero", 7, 0, 0.5, 0.5, 2},
      {"negative steps truncate toward zero", -7, 0, 0.5, 0.5, -3},
      {"huge factor saturates high", 1000, 0, 0, 1e12, kMax},
      {"huge factor saturates low", -1000, 0, 0, 1e12, kMin},
      {"huge offset saturates low", 0, 0, 1e300, 1, kMin},
      {"not a number gives 0", 10, nan, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tkl::CalibrateTemperature(c.average, c.c1, c.c2, c.f), c.expected);
  }
}

}  // namespace
