// Prints the hub's CPU use during idle supervision of the simulator (an echo every
// 250 ms and the window kept current), as a share of one core. Target: under 1%.
// ORVELIX_BENCH_SECONDS shortens or lengthens the minute measured.
#include <cstdio>
#include <cstdlib>

#include "testing/hub/hub_process.h"
#include "testing/process_cpu.h"
#include "testing/sim_process.h"

using namespace orvelix::testing;

int main() {
  if (getenv("ORVELIX_BIN") == nullptr) setenv("ORVELIX_BIN", ORVELIX_DEFAULT_BIN, 1);

  SimProcess sim;
  if (!sim.ok()) {
    std::printf("the simulator did not start\n");
    return 1;
  }
  HubProcess hub;
  if (!hub.waitUntilConnected()) {
    std::printf("the hub did not connect\n%s", hub.otherOutput().c_str());
    return 1;
  }
  sim.frames(true);
  const CpuUse use = measureIdleCpu(hub.pid(), idleBenchDuration());
  const std::size_t echoes = sim.frames().size();
  std::printf("hub idle supervision: %.2f%% of one core (%.2f s CPU in %.1f s, %zu echoes; target < 1%%)\n",
              use.percentOfOneCore(), use.cpu, use.wall, echoes);
  return hub.stop() == 0 ? 0 : 1;
}
