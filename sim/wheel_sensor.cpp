/*
 * Tells whether a wheel mark is under the index sensor at a motor position: the position is folded
 * into one turn, then each slot's mark, and slot 1's second mark, is tested in turn; a turn of
 * zero or less reads low.
 */
#include "sim/wheel_sensor.h"

namespace orvelix::sim {
namespace {
int64_t floorMod(int64_t a, int64_t m) {
  int64_t r = a % m;
  return r < 0 ? r + m : r;
}
}  // namespace

int32_t wheelSensorReading(const WheelGeometry& wheel, int64_t physicalPosition) {
  const int64_t turn = static_cast<int64_t>(wheel.slots) * wheel.stepsPerSlot;
  if (turn <= 0) return wheel.low;
  const int64_t at = floorMod(physicalPosition, turn);
  auto onMarkAt = [&](int64_t start) { return floorMod(at - start, turn) < wheel.markWidth; };
  for (int32_t slot = 1; slot <= wheel.slots; ++slot) {
    const int64_t start = floorMod(-static_cast<int64_t>(slot - 1) * wheel.stepsPerSlot, turn);
    if (onMarkAt(start)) return wheel.high;
    if (slot == 1 && onMarkAt(start + wheel.doubleMarkGap)) return wheel.high;
  }
  return wheel.low;
}

}  // namespace orvelix::sim
