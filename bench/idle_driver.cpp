/*
 * Starts a private bus, the simulator and the hub, then the driver as a child process, and waits
 * up to 20 s until the shared record's first port user equals the driver's user code. Only then
 * does it record simulator frames, measure the driver's CPU over the idle period and count its
 * tick frames.
 */
#include "bench/idle_driver.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/shared_record.h"
#include "testing/hub/hub_process.h"
#include "testing/private_bus.h"
#include "testing/process_cpu.h"
#include "testing/sim_process.h"

namespace orvelix::bench {

using namespace orvelix::testing;

int MeasureIdleDriver(const IdleDriver& measured) {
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
  ChildProcess driver({binPath(measured.program)});
  const bool linked = waitUntil(
      [&] {
        // The mapping is opened again on each poll and may be absent, which counts as not linked
        // yet.
        const auto mapping = platform::SharedRecordMapping::open();
        return mapping && platform::loadWord(mapping->record().portUser[0]) == measured.userCode;
      },
      std::chrono::seconds(20));
  if (!linked) {
    std::printf("the driver did not link\n");
    return 1;
  }
  // Frame recording starts only after linking, so the counted ticks fall within the measured
  // period.
  sim.frames(true);
  const CpuUse use = measureIdleCpu(driver.pid(), idleBenchDuration());
  std::size_t ticks = 0;
  // rfind with position 0 is a starts-with test, and the bool adds 0 or 1.
  for (const std::string& frame : sim.frames()) ticks += frame.rfind(measured.tickFrame, 0) == 0;
  std::printf("%s: %.3f%% of one core, %.3f s CPU per minute (%.2f s CPU in %.1f s, %zu %s; target < %g%%)\n",
              measured.what, use.percentOfOneCore(), use.secondsPerMinute(), use.cpu, use.wall, ticks,
              measured.tickFrames, measured.targetPercent);
  driver.signal(SIGTERM);
  // Exit status 0 only when the driver ends with status 0 after SIGTERM.
  return driver.wait() == 0 ? 0 : 1;
}

}  // namespace orvelix::bench
