#include "tkl/temperature_window.h"

#include <cmath>
#include <limits>

namespace tkl {
namespace {

int32_t truncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);  // truncates toward zero
}

}  // namespace

int32_t TemperatureWindow::add(int32_t sample) {
  if (index_ < 0) {
    slots_.fill(sample);
    index_ = 1;
  } else {
    slots_[static_cast<std::size_t>(index_)] = sample;
    index_ = (index_ + 1) % static_cast<int>(slots_.size());
  }
  // 16 int32 samples overflow an int32 sum; the int64 division truncates toward
  // zero exactly like the sum times 1/16 would.
  int64_t sum = 0;
  for (int32_t s : slots_) sum += s;
  return static_cast<int32_t>(sum / static_cast<int64_t>(slots_.size()));
}

int32_t CalibrateTemperature(int32_t average, double c1, double c2, double f) {
  const int32_t scaled = truncateToInt32((average - c1) * f);
  return truncateToInt32(scaled - c2);
}

}  // namespace tkl
