// What differs between the two programs of this folder: tapperly serves the MAIN port,
// soltrane the EXP port. Each program's main() picks one of the two settings with the
// build-time ORVELIX_PORT (0 MAIN, 1 EXP); everything else is the same code.
#pragma once
#include <cstdint>

namespace orvelix::pindriver {

struct PortSetting {
  std::int32_t portIndex;  // for TKLSubOpen and WriteDigital
  // WriteDigital's number of the first pin: the MAIN port numbers its outputs 0..3,
  // the EXP port 1..4.
  std::int32_t firstPin;
  // The type library's name: the settings section and the first half of the ProgID.
  const char* typeLibrary;
  const char* progId;
  const char* caption;  // of the hand box
};

inline constexpr PortSetting kMainPortSetting{0, 0, "OrvelixTapperly", "OrvelixTapperly.Tapperly",
                                              "MAIN Orvelix Tapperly"};
inline constexpr PortSetting kExpPortSetting{1, 1, "OrvelixEXPTapperly", "OrvelixEXPTapperly.Tapperly",
                                             "EXP Orvelix Tapperly"};

inline constexpr const PortSetting& PortSettingFor(int port) {
  return port == 1 ? kExpPortSetting : kMainPortSetting;
}

}  // namespace orvelix::pindriver
