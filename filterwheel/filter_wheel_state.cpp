/*
 * Holds the process-wide wheel record as a function-local static built on first use, and resets it
 * at program end.
 */
#include "filterwheel/filter_wheel_state.h"

#include "filterwheel/frm_calibration.h"
#include "filterwheel/frm_hand_box.h"

namespace orvelix::filterwheel {

FilterWheelState::FilterWheelState() { SlotPos.fill(kUntaught); }
FilterWheelState::~FilterWheelState() = default;
FilterWheelState::FilterWheelState(FilterWheelState&&) noexcept = default;
FilterWheelState& FilterWheelState::operator=(FilterWheelState&&) noexcept = default;

FilterWheelState& wheel() {
  static FilterWheelState state;
  return state;
}

void ReleaseFilterWheel() {
  FilterWheelState& state = wheel();
  const PortBuild* build = state.build;
  // The hand box is closed first, so its unload and shutdown still run against the live record.
  if (state.handBox) state.handBox->close();
  state.calibration.reset();
  state.handBox.reset();
  state = FilterWheelState{};
  // The fresh record would point at kMainBuild, so the chosen build is put back.
  state.build = build;
}

}  // namespace orvelix::filterwheel
