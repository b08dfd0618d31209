// The index sensor of a filter wheel on a motor port, read as an analog input.
//
// The wheel turns once every slots * stepsPerSlot motor steps. Slot k (1-based)
// carries a mark markWidth steps wide starting at wheel offset -(k-1)*stepsPerSlot,
// so a wheel turning toward lower positions meets the marks in slot order
// 1, 2, ..., N, 1. Slot 1 carries a second mark doubleMarkGap steps above its
// first, which is how it can be told from the others. The sensor reads `high`
// while any mark is under it and `low` elsewhere.
#pragma once
#include <cstdint>

namespace orvelix::sim {

struct WheelGeometry {
  int32_t slots = 5;
  int32_t stepsPerSlot = 300;
  int32_t markWidth = 8;
  int32_t doubleMarkGap = 30;
  int32_t high = 1010;
  int32_t low = 120;
};

int32_t wheelSensorReading(const WheelGeometry& wheel, int64_t physicalPosition);

}  // namespace orvelix::sim
