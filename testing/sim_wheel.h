// The simulator's motors and filter wheels as tests see them: a motor port's state from
// the simulator's "state" answer, and the wheel geometry (its --wheel-... options) that
// tells which slot's index mark stands under the sensor.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvelix::testing {

class SimProcess;

struct SimMotor {
  std::int32_t position = 0;  // the position count the controller reports
  std::int32_t target = 0;
  bool moving = false;
  std::int64_t physical = 0;  // where the mechanism stands; "step setpos" leaves it
  std::int32_t speed = 0;     // ms per step
};

// The motor of `port` (0 MAIN, 1 EXP) now; nullopt when the simulator did not answer.
std::optional<SimMotor> simMotor(SimProcess& sim, int port);

struct SimWheel {
  std::int32_t slotCount = 5;
  std::int32_t stepsPerSlot = 300;
  std::int32_t markWidth = 8;
  std::int32_t doubleMarkGap = 30;

  // The simulator's options for this wheel.
  std::vector<std::string> args() const;
  // The 1-based slot whose index mark (either of slot 1's two) lies within a mark's
  // width of the physical position; 0 when the wheel stands between slots.
  int slotAt(std::int64_t physical) const;
};

}  // namespace orvelix::testing
