/*
 * Decides one pin's next state from its mode, its thresholds and the delta.
 */
#include "pindriver/pin_decision.h"

namespace orvelix::pindriver {

std::int16_t DecidePin(std::int16_t mode, std::int16_t activate, std::int16_t deactivate, std::int32_t delta,
                       std::int16_t current) {
  if (mode == kModeOn) return kPinOn;
  if (mode == kModeOff) return kPinOff;
  std::int16_t decided = current;
  // With activate 5 and deactivate 2: delta 6 gives on, delta 1 gives off, and delta 3 keeps the
  // current state. With both at 2, delta 2 passes both tests and the later one leaves the pin off.
  if (deactivate < activate) {
    if (delta >= activate) decided = kPinOn;
    if (delta <= deactivate) decided = kPinOff;
  } else {
    if (delta <= activate) decided = kPinOn;
    if (delta >= deactivate) decided = kPinOff;
  }
  return decided;
}

}  // namespace orvelix::pindriver
