// How a pin's state follows its operating mode and the temperature difference.
#pragma once
#include <cstdint>

namespace orvelix::pindriver {

inline constexpr int kPins = 4;

// OperatingMode values; the options of a pin in the hand box are in this order.
inline constexpr std::int16_t kModeOn = 0;
inline constexpr std::int16_t kModeOff = 1;
inline constexpr std::int16_t kModeAuto = 2;
inline constexpr int kModes = 3;

// PinState values.
inline constexpr std::int16_t kPinOn = 1;
inline constexpr std::int16_t kPinOff = 0;
inline constexpr std::int16_t kPinUndecided = -1;

// The pin's new state. In Auto, with deactivate below activate, the pin switches on at
// delta >= activate and off at delta <= deactivate and keeps its state in between (a
// heater). With deactivate at or above activate the sense is inverted: on at delta <=
// activate, off at delta >= deactivate, and where both hold, off wins (a fan).
std::int16_t DecidePin(std::int16_t mode, std::int16_t activate, std::int16_t deactivate, std::int32_t delta,
                       std::int16_t current);

}  // namespace orvelix::pindriver
