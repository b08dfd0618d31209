/*
 * Reads and writes PinSettings as text values under the given settings section, one value per pin
 * for each threshold and mode plus one offset. Loading starts from a default-constructed
 * PinSettings and takes each field from readInteger, which hands back the field's default when the
 * value cannot be read. Modes and the offset are then also checked against their ranges. Saving
 * writes every field as decimal text, changed or not.
 */
#include "pindriver/pin_settings.h"

#include "common/brin_utils.h"
#include "pindriver/temperature_math.h"

namespace orvelix::pindriver {
namespace {

using orvelix::common::GetRegSetting;
using orvelix::common::SaveRegSetting;
using orvelix::common::ToInteger;

// Appends the pin's decimal index: "OperatingMode" and 3 give "OperatingMode3".
std::string perPin(const char* name, int pin) { return name + std::to_string(pin); }

std::int16_t readInteger(const std::string& section, const std::string& name, std::int16_t defaultValue) {
  return ToInteger(GetRegSetting(section, "", name, std::to_string(defaultValue)), defaultValue);
}

}  // namespace

PinSettings LoadPinSettings(const std::string& section) {
  const PinSettings defaults;
  PinSettings settings;
  for (int p = 0; p < kPins; ++p) {
    settings.DeltaToActivate[p] = readInteger(section, perPin("DeltaToActivate", p), defaults.DeltaToActivate[p]);
    settings.DeltaToDeActivate[p] =
        readInteger(section, perPin("DeltaToDeActivate", p), defaults.DeltaToDeActivate[p]);
    const std::int16_t mode = readInteger(section, perPin("OperatingMode", p), defaults.OperatingMode[p]);
    // A mode beyond the three would select another pin's option in the hand box.
    settings.OperatingMode[p] = mode >= 0 && mode < kModes ? mode : defaults.OperatingMode[p];
  }
  const std::int16_t offset = readInteger(section, "SIntOffset", defaults.SIntOffset);
  // An offset outside ±kMaxIntOffset falls back to the default, so "3277" reads as 0.
  settings.SIntOffset = OffsetInRange(offset) ? offset : defaults.SIntOffset;
  return settings;
}

void SavePinSettings(const std::string& section, const PinSettings& settings) {
  for (int p = 0; p < kPins; ++p) {
    SaveRegSetting(section, "", perPin("DeltaToActivate", p), std::to_string(settings.DeltaToActivate[p]));
    SaveRegSetting(section, "", perPin("DeltaToDeActivate", p), std::to_string(settings.DeltaToDeActivate[p]));
    SaveRegSetting(section, "", perPin("OperatingMode", p), std::to_string(settings.OperatingMode[p]));
  }
  SaveRegSetting(section, "", "SIntOffset", std::to_string(settings.SIntOffset));
}

}  // namespace orvelix::pindriver
