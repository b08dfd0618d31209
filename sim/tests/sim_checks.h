// Checks the simulator's tests share: its registry mapping and its mode switches.
#pragma once
#include <string>

#include "platform/registry.h"
#include "testing/sim_process.h"

namespace orvelix::testing {

// The COM name SERIALCOMM maps `devicePath` to; "" when there is none.
std::string comOf(platform::Registry& registry, const std::string& devicePath);

// Waits until the simulator is connected again in `mode` ("normal", "boot", "samba")
// and gives its state (JSON; the new pty path is its "pty" field); "" on time-out.
std::string waitForMode(SimProcess& sim, const std::string& mode);

}  // namespace orvelix::testing
