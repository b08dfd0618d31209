// What differs between the two programs built from this folder: carrowin drives the
// wheel on the controller's MAIN motor port, fennimar the one on its EXP port. Each
// program's main() picks one of the two with the build-time ORVELIX_PORT (0 MAIN, 1 EXP).
#pragma once
#include <cstdint>

namespace orvelix::filterwheel {

struct PortBuild {
  std::int32_t port;          // first argument of every stepper command
  const char* program;        // file name of the program
  const char* progId;         // the client class's ProgID, also the settings section
  const char* typeLibrary;    // source of the errors the language itself raises
  const char* description;    // registered in the ASCOM profile store
  std::int32_t titleTextId;   // hand box title in the string table
  std::int32_t indexSensorA;  // ReadAnalog's two numbers for the wheel's index sensor
  std::int32_t indexSensorB;
};

inline constexpr PortBuild kMainBuild{0, "carrowin", "OrvelixFW.Carrowin", "OrvelixFW",
                                      "Orvelix Carrowin (MAIN port)", 60, 1, 8};
inline constexpr PortBuild kExpBuild{1, "fennimar", "OrvelixEXPFW.Carrowin", "OrvelixEXPFW",
                                     "Orvelix Carrowin (EXP port)", 61, 1, 7};

inline constexpr const PortBuild& PortBuildFor(int port) { return port == 1 ? kExpBuild : kMainBuild; }

// User code the filter-wheel driver writes for its port in the library's shared record.
inline constexpr std::int32_t kFilterWheelUser = 2;

}  // namespace orvelix::filterwheel
