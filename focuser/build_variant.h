// What differs between the two programs built from this folder: `focuser` drives the
// controller's MAIN motor port, `dexlon` its EXP port. Each program is compiled with
// ORVELIX_PORT set to its port index, which picks its row of the table.
#pragma once
#include <cstdint>

namespace orvelix::focuser {

struct FocuserBuild {
  std::int32_t port;        // port index of TKLSubOpen and of every Stepper call
  const char* progId;       // the class's name, the settings section, the ASCOM identifier
  const char* description;  // as registered in the ASCOM profile store
  const char* caption;      // of the hand box
};

const FocuserBuild& ThisBuild();

}  // namespace orvelix::focuser
