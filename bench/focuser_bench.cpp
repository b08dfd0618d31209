// Prints what a client of the focuser driver gets while the driver polls the simulated
// controller every 250 ms:
//   - Position gets per second from one client, next to a bare
//     org.freedesktop.DBus.Peer.Ping of the same program (answered without driver code);
//     the kinds take turns in rounds and the median round counts;
//   - the delay from the simulated motor's arrival at its target to IsMoving false, over
//     a series of moves. Target: a median of at most one poll period plus 50 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "runtime/clientobj/activation.h"
#include "runtime/clientobj/client.h"
#include "testing/hub/hub_process.h"
#include "testing/private_bus.h"
#include "testing/sim_json.h"
#include "testing/sim_process.h"
#include "testing/testing.h"

using namespace orvelix;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kProgId = "OrvelixFocuser.Focuser";
constexpr double kPollPeriodMs = 250;

double ratePerSecond(int count, const std::function<void()>& roundTrip) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) roundTrip();
  return count / std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("ORVELIX_BIN")) setenv("ORVELIX_BIN", ORVELIX_DEFAULT_BIN, 1);
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  constexpr int kRounds = 7;
  constexpr int kMoves = 21;
  testing::ScopedUserState state;
  testing::ScopedEnv offscreen("QT_QPA_PLATFORM", "offscreen");
  testing::ScopedEnv prompts("ORVELIX_PROMPTS", "auto");

  testing::SimProcess sim({"--time-scale", "50"});
  if (!sim.ok()) {
    std::fprintf(stderr, "bench-focuser: the simulator did not start\n");
    return 1;
  }
  testing::PrivateBus bus;
  testing::HubProcess hub;
  std::string why;
  if (!bus.ok() || !hub.waitUntilConnected() ||
      !clientobj::writeActivationFile(kProgId, testing::binPath("focuser"), why)) {
    std::fprintf(stderr, "bench-focuser: the bus, the hub or the activation file is missing %s\n", why.c_str());
    return 1;
  }
  try {
    clientobj::Client client;
    clientobj::ClientObject focuser = client.CreateObject(kProgId);
    auto ping = [&] { focuser.ping(); };
    auto position = [&] { focuser.get("Position"); };
    ratePerSecond(count / 4, ping);  // warm up both paths
    ratePerSecond(count / 4, position);
    std::vector<double> pings, positions;
    for (int round = 0; round < kRounds; ++round) {
      pings.push_back(ratePerSecond(count, ping));
      positions.push_back(ratePerSecond(count, position));
    }
    const double pingRate = median(pings), positionRate = median(positions);
    std::printf("%d rounds of %d round trips each, median round, the driver polling meanwhile:\n", kRounds, count);
    std::printf("  %-36s %8.0f /s  (%.1f us each)\n", "bare Ping of the driver", pingRate, 1e6 / pingRate);
    std::printf("  %-36s %8.0f /s  (%.1f us each)  %5.1f %% of Ping\n", "get Position", positionRate,
                1e6 / positionRate, 100 * positionRate / pingRate);

    // Moves of 500 steps (100 ms of the simulated motor), each waited for twice: at the
    // simulator until the motor stands at its target, then at the driver.
    std::vector<double> delays;
    std::int32_t target = 25000;
    for (int move = 0; move < kMoves; ++move) {
      target += move % 2 ? -500 : 500;
      focuser.call("Move", {target});
      const auto asked = Clock::now();
      Clock::time_point arrived{};
      while (msSince(asked) < 10000) {
        const std::string motor = sim.control("state");
        if (testing::jsonNumber(motor, "position") == target && testing::jsonFlag(motor, "moving") == false) {
          arrived = Clock::now();
          break;
        }
      }
      while (arrived != Clock::time_point{} && msSince(arrived) < 10000 && std::get<bool>(focuser.get("IsMoving"))) {
      }
      if (arrived == Clock::time_point{}) {
        std::fprintf(stderr, "bench-focuser: the motor did not arrive\n");
        return 1;
      }
      delays.push_back(msSince(arrived));
    }
    const double delayMedian = median(delays);
    std::printf("motor arrived -> IsMoving false, %d moves: median %.0f ms, longest %.0f ms\n", kMoves, delayMedian,
                *std::max_element(delays.begin(), delays.end()));
    std::printf("  target: median at most one poll (%.0f ms) plus 50 ms: %s\n", kPollPeriodMs,
                delayMedian <= kPollPeriodMs + 50 ? "met" : "NOT met");
  } catch (const clientobj::ClientError& error) {
    std::fprintf(stderr, "bench-focuser: error 0x%08X %s: %s\n", static_cast<unsigned>(error.code()),
                 error.source().c_str(), error.description().c_str());
    return 1;
  }
  return 0;
}
