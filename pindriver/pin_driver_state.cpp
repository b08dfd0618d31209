/*
 * Keeps one function-local static record for the process, created on first use.
 */
#include "pindriver/pin_driver_state.h"

#include "pindriver/frm_hand_box.h"
#include "runtime/mlruntime/runtime_support.h"

namespace orvelix::pindriver {

PinDriverState::PinDriverState() = default;
PinDriverState::~PinDriverState() = default;
PinDriverState::PinDriverState(PinDriverState&&) noexcept = default;
PinDriverState& PinDriverState::operator=(PinDriverState&&) noexcept = default;

PinDriverState& pinDriver() {
  static PinDriverState state;
  return state;
}

void ReleasePinDriver() {
  PinDriverState& state = pinDriver();
  // A driver still running ends through its hand box's unload.
  if (state.handBox) state.handBox->close();
  // handBox is destroyed explicitly first, so the window goes while the runtime support it may use
  // still exists; move-assigning the record would replace ml_RuntimeSupport before handBox.
  state.handBox.reset();
  state = PinDriverState{};
}

}  // namespace orvelix::pindriver
