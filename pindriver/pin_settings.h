// The driver's settings: text values under the section of its type library
// ("OrvelixTapperly", "OrvelixEXPTapperly"), one per pin and value ("DeltaToActivate0"
// ... "OperatingMode3") and "SIntOffset". Read once at start, written when the program
// ends and when the setup dialog's OK is pressed.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "pindriver/pin_decision.h"

namespace orvelix::pindriver {

struct PinSettings {
  std::array<std::int16_t, kPins> DeltaToActivate{6, 6, 6, 6};      // whole degrees
  std::array<std::int16_t, kPins> DeltaToDeActivate{2, 2, 2, 2};    // whole degrees
  std::array<std::int16_t, kPins> OperatingMode{kModeAuto, kModeAuto, kModeAuto, kModeAuto};
  std::int16_t SIntOffset = 0;  // whole degrees added to the internal sensor

  bool operator==(const PinSettings&) const = default;
};

// A value that is missing, is no 16-bit integer, or is out of its range (a mode other
// than 0..2, an offset beyond kMaxIntOffset) reads as its default.
PinSettings LoadPinSettings(const std::string& section);
void SavePinSettings(const std::string& section, const PinSettings& settings);

}  // namespace orvelix::pindriver
