/*
 * Reads the SERIALCOMM value that the local machine hive holds for a device path, so tests can
 * check which COM name the simulator registered.
 */
#include "sim/tests/sim_checks.h"

#include "platform/comnames.h"

namespace orvelix::testing {

std::string comOf(platform::Registry& registry, const std::string& devicePath) {
  std::string com;
  return registry.getValue(platform::Hive::LocalMachine, platform::kSerialCommKey, devicePath, com) ==
                 platform::RegStatus::Ok
             ? com
             : "";
}

}  // namespace orvelix::testing
