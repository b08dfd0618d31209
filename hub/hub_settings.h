// The hub's settings: text values under the section "Orvelix" (no sub-group), with
// the names and defaults that start-up and the configuration dialog share.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "hub/hub_state.h"

namespace orvelix::hub {

inline constexpr char kHubSection[] = "Orvelix";

struct CalibrationSetting {
  const char* name;
  double defaultValue;
  double HubState::*field;
};

// In the order the library takes them: C1, C2, F of the internal, then the external sensor.
inline constexpr std::array<CalibrationSetting, 6> kCalibrationSettings{{
    {"IntTempSenC1", 261.0, &HubState::intC1},
    {"IntTempSenC2", 250.0, &HubState::intC2},
    {"IntTempSenF", 1.8, &HubState::intF},
    {"ExtTempSenC1", 84.0, &HubState::extC1},
    {"ExtTempSenC2", 250.0, &HubState::extC2},
    {"ExtTempSenF", 1.8, &HubState::extF},
}};

struct UtilitySettings {
  const char* program;   // command line
  const char* launch;    // "1": started with the hub
  const char* minimized; // "1": started minimized
};

// MAIN, EXP, THIRD.
inline constexpr std::array<UtilitySettings, kUtilityPorts> kUtilitySettings{{
    {"MainAutoLaunchPrg", "MainAutoLaunchChk", "MainAutoLaunchMin"},
    {"ExpAutoLaunchPrg", "ExpAutoLaunchChk", "ExpAutoLaunchMin"},
    {"ThirdAutoLaunchPrg", "ThirdAutoLaunchChk", "ThirdAutoLaunchMin"},
}};

// Text of the hub's section; the default when missing or blank.
std::string HubSetting(const char* name, const char* defaultValue = "");
void SaveHubSetting(const char* name, const std::string& value);
// A flag counts as set only when its text converts to 1.
bool HubFlag(const char* name);

}  // namespace orvelix::hub
