// Prints how many round trips per second a client gets from a driver program on a
// private bus: a bare org.freedesktop.DBus.Peer.Ping (answered by the bus library, no
// driver code), a property get through the C++ client, and the same get as lines of an
// orvelix-call script. The kinds take turns in rounds so that load on the machine hits
// them alike; the median round counts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "runtime/clientobj/activation.h"
#include "runtime/clientobj/client.h"
#include "testing/private_bus.h"
#include "testing/testing.h"

using namespace orvelix;

namespace {

constexpr const char* kProgId = "OrvelixExample.Example";

double ratePerSecond(int count, const std::function<bool()>& roundTrip) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    if (!roundTrip()) return 0;
  }
  return count / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("ORVELIX_BIN")) setenv("ORVELIX_BIN", ORVELIX_DEFAULT_BIN, 1);
  const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
  constexpr int kRounds = 7;
  testing::ScopedUserState state;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string why;
  if (!clientobj::writeActivationFile(kProgId, ORVELIX_EXAMPLE_PROGRAM, why)) {
    std::fprintf(stderr, "bench-clientobj: %s\n", why.c_str());
    return 1;
  }
  testing::PrivateBus bus;
  if (!bus.ok()) {
    std::fprintf(stderr, "bench-clientobj: the private bus did not start\n");
    return 1;
  }
  try {
    clientobj::Client client;
    clientobj::ClientObject object = client.CreateObject(kProgId);
    testing::ChildProcess script({testing::binPath("orvelix-call"), kProgId}, true, true);
    std::string line;
    auto scriptGet = [&] { return script.writeStdin("get Value\n") && script.readLine(line); };
    auto clientGet = [&] { return object.get("Value").index() == 2; };
    auto ping = [&] {
      object.ping();
      return true;
    };
    ratePerSecond(count / 4, ping);  // warm up every path once
    ratePerSecond(count / 4, clientGet);
    ratePerSecond(count / 4, scriptGet);

    std::vector<double> pings, gets, scripted;
    for (int round = 0; round < kRounds; ++round) {
      pings.push_back(ratePerSecond(count, ping));
      gets.push_back(ratePerSecond(count, clientGet));
      scripted.push_back(ratePerSecond(count, scriptGet));
    }
    const double pingRate = median(pings), getRate = median(gets), scriptRate = median(scripted);
    std::printf("%d rounds of %d round trips each, median round:\n", kRounds, count);
    std::printf("  %-44s %8.0f /s  (%.1f us each)\n", "bare Ping of the program (C++ client)", pingRate,
                1e6 / pingRate);
    std::printf("  %-44s %8.0f /s  (%.1f us each)  %5.1f %% of Ping\n", "get_Value through the C++ client",
                getRate, 1e6 / getRate, 100 * getRate / pingRate);
    std::printf("  %-44s %8.0f /s  (%.1f us each)  %5.1f %% of Ping\n", "get Value in an orvelix-call script",
                scriptRate, 1e6 / scriptRate, 100 * scriptRate / pingRate);
    std::printf("  target: get through the C++ client >= 80 %% of Ping: %s\n",
                getRate >= 0.8 * pingRate ? "met" : "NOT met");
  } catch (const clientobj::ClientError& error) {
    std::fprintf(stderr, "bench-clientobj: error 0x%08X %s: %s\n", static_cast<unsigned>(error.code()),
                 error.source().c_str(), error.description().c_str());
    return 1;
  }
  return 0;
}
