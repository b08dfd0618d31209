// Prints, for slot moves of a stepper-driven filter wheel (mode 0) asked for by a client
// with Position = n: when the simulated motor stands at slot n, when the driver reports
// it, and what the driver adds to the motor's own travel time. Target: at most one tick
// of the driver's timer (500 ms) added.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "runtime/clientobj/activation.h"
#include "runtime/clientobj/client.h"
#include "testing/hub/hub_process.h"
#include "testing/private_bus.h"
#include "testing/prompt_log.h"
#include "testing/sim_process.h"
#include "testing/sim_wheel.h"
#include "testing/testing.h"

using namespace orvelix::testing;
using Clock = std::chrono::steady_clock;

namespace {

// The simulator runs at 10 times real speed, one step takes 10 ms of simulated time and slots lie
// 300 steps apart from step 25000, so slot 3 sits at 25000 + 2 * 300 = 25600.
constexpr char kProgId[] = "OrvelixFW.Carrowin";
constexpr double kTimeScale = 10;
constexpr int kStepMs = 10;  // the speed of the stepper mode
constexpr int kSlotSteps = 300;
constexpr int kFirstSlotPosition = 25000;

double secondsSince(Clock::time_point begin) { return std::chrono::duration<double>(Clock::now() - begin).count(); }

}  // namespace

int main() {
  if (getenv("ORVELIX_BIN") == nullptr) setenv("ORVELIX_BIN", ORVELIX_DEFAULT_BIN, 1);
  ScopedUserState state;
  ScopedPromptLog prompts;
  ScopedEnv offscreen("QT_QPA_PLATFORM", "offscreen");
  // Stores SlotPos0 to SlotPos4 under the driver's key, so the value at index i is 25000 + i *
  // 300. The loop below computes its motor targets from these same values.
  for (int i = 0; i < 5; ++i)
    orvelix::platform::Registry().setValue(orvelix::platform::Hive::CurrentUser,
                                           std::string("Software\\Brindell\\Orvelix\\") + kProgId,
                                           "SlotPos" + std::to_string(i), std::to_string(kFirstSlotPosition + i * kSlotSteps));

  SimProcess sim({"--time-scale", std::to_string(kTimeScale)});
  HubProcess hub;
  if (!sim.ok() || !hub.waitUntilConnected()) {
    std::printf("the simulator or the hub did not start\n");
    return 1;
  }
  std::string why;
  if (!orvelix::clientobj::writeActivationFile(kProgId, binPath("carrowin"), why)) {
    std::printf("no activation file: %s\n", why.c_str());
    return 1;
  }
  PrivateBus bus;
  orvelix::clientobj::Client client;
  orvelix::clientobj::ClientObject wheel = client.CreateObject(kProgId);
  // Position is zero-based, so adding 1 gives the one-based slot numbers the loop uses.
  auto reported = [&] { return std::get<std::int16_t>(wheel.get("Position")) + 1; };

  std::vector<double> added;
  int at = 1;
  // The wheel is taken to start at slot 1. This sequence moves between one and four slots, in both
  // directions.
  for (const int slot : {3, 2, 5, 1, 4, 2, 3, 5, 1}) {
    const int target = kFirstSlotPosition + (slot - 1) * kSlotSteps;
    // Example: for 1 -> 3, 2 * 300 * 10 / 10 / 1000 = 0.6 s of motor travel.
    const double travel = std::abs(slot - at) * kSlotSteps * kStepMs / kTimeScale / 1000.0;
    const Clock::time_point asked = Clock::now();
    wheel.put("Position", static_cast<std::int16_t>(slot - 1));
    // A value of -1 means not yet observed, so each time is recorded only once, at its first
    // sighting.
    double standing = -1, seen = -1;
    // Both conditions are checked on every 2 ms poll, so it does not matter which one happens
    // first. The wait gives up after 30 s.
    const bool done = waitUntil(
        [&] {
          if (standing < 0) {
            const auto motor = simMotor(sim, 0);
            if (motor && !motor->moving && motor->position == target) standing = secondsSince(asked);
          }
          if (seen < 0 && reported() == slot) seen = secondsSince(asked);
          return standing >= 0 && seen >= 0;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(2));
    if (!done) {
      std::printf("slot %d was not reached\n", slot);
      return 1;
    }
    std::printf("slot %d -> %d: motor travel %.3f s, wheel at the slot after %.3f s, reported after %.3f s\n", at,
                slot, travel, standing, seen);
    // The added time is measured against the computed travel, not against the observed standing
    // time, so it also includes any delay before the motor starts.
    added.push_back(seen - travel);
    at = slot;
  }
  double sum = 0;
  for (const double a : added) sum += a;
  std::printf("filter wheel, stepper mode: the driver adds %.3f s on average, %.3f s at most to the motor's travel "
              "(%zu moves; target: at most one 0.5 s tick)\n",
              sum / static_cast<double>(added.size()), *std::max_element(added.begin(), added.end()), added.size());
  wheel.Release();
  return hub.stop() == 0 ? 0 : 1;
}
