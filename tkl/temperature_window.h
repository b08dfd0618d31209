// Temperature arithmetic: the per-process running average of raw sensor readings and
// the calibration that turns the average into tenths of a degree.
#pragma once
#include <array>
#include <cstdint>

namespace tkl {

// The last 16 raw readings of one sensor. The first reading fills every slot, so a
// fresh process reports the raw value at once instead of ramping up from zero.
class TemperatureWindow {
 public:
  // Stores `sample` and returns the average of the 16 slots, truncated toward zero.
  int32_t add(int32_t sample);

 private:
  std::array<int32_t, 16> slots_{};
  int index_ = -1;  // -1 until the first sample
};

// ((average - c1) * f) - c2, each step truncated toward zero; results beyond the
// int32 range saturate at its limits and a result that is not a number gives 0, so
// absurd calibration parameters give an absurd but defined reading.
int32_t CalibrateTemperature(int32_t average, double c1, double c2, double f);

}  // namespace tkl
