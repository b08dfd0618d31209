// Prints the CPU use of the pin-by-pin driver (tapperly, started by hand) while it is
// linked to the simulator through the hub and idle: a tick every 2 s that reads both
// temperatures and keeps its window current. Target: under 0.5% of one core.
// ORVELIX_BENCH_SECONDS shortens or lengthens the minute measured.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/shared_record.h"
#include "testing/hub/hub_process.h"
#include "testing/private_bus.h"
#include "testing/process_cpu.h"
#include "testing/sim_process.h"

using namespace orvelix::testing;

int main() {
  if (getenv("ORVELIX_BIN") == nullptr) setenv("ORVELIX_BIN", ORVELIX_DEFAULT_BIN, 1);

  ScopedUserState state;
  ScopedEnv offscreen("QT_QPA_PLATFORM", "offscreen");
  ScopedEnv prompts("ORVELIX_PROMPTS", "auto");
  PrivateBus bus;
  SimProcess sim;
  if (!bus.ok() || !sim.ok()) {
    std::printf("the bus or the simulator did not start\n");
    return 1;
  }
  HubProcess hub;
  if (!hub.waitUntilConnected()) {
    std::printf("the hub did not connect\n%s", hub.otherOutput().c_str());
    return 1;
  }
  ChildProcess driver({binPath("tapperly")});
  const bool linked = waitUntil(
      [] {
        const auto mapping = orvelix::platform::SharedRecordMapping::open();
        return mapping && orvelix::platform::loadWord(mapping->record().portUser[0]) == 7;
      },
      std::chrono::seconds(20));
  if (!linked) {
    std::printf("the driver did not link\n");
    return 1;
  }
  sim.frames(true);
  const CpuUse use = measureIdleCpu(driver.pid(), idleBenchDuration());
  std::size_t readings = 0;
  for (const std::string& frame : sim.frames()) readings += frame.rfind("read temps", 0) == 0;
  std::printf("pin-by-pin driver linked and idle: %.3f%% of one core, %.3f s CPU per minute "
              "(%.2f s CPU in %.1f s, %zu temperature readings; target < 0.5%%)\n",
              use.percentOfOneCore(), use.secondsPerMinute(), use.cpu, use.wall, readings);
  driver.signal(SIGTERM);
  return driver.wait() == 0 ? 0 : 1;
}
