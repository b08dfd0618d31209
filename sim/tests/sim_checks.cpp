#include "sim/tests/sim_checks.h"

#include <chrono>

#include "platform/comnames.h"

namespace orvelix::testing {

std::string comOf(platform::Registry& registry, const std::string& devicePath) {
  std::string com;
  return registry.getValue(platform::Hive::LocalMachine, platform::kSerialCommKey, devicePath, com) ==
                 platform::RegStatus::Ok
             ? com
             : "";
}

std::string waitForMode(SimProcess& sim, const std::string& mode) {
  std::string state;
  const bool back = waitUntil(
      [&] {
        state = sim.control("state");
        return SimProcess::jsonField(state, "mode") == mode &&
               SimProcess::jsonField(state, "connected") == "true";
      },
      std::chrono::seconds(10), std::chrono::milliseconds(10));
  return back ? state : "";
}

}  // namespace orvelix::testing
