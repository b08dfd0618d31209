// Prints the hub's CPU use during idle supervision of the simulator (an echo every
// 250 ms and the window kept current), as a share of one core. Target: under 1%.
// ORVELIX_BENCH_SECONDS shortens or lengthens the minute measured.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "testing/hub/hub_process.h"
#include "testing/sim_process.h"

using namespace orvelix::testing;

namespace {

// User plus system time of a process, in seconds, from /proc/<pid>/stat.
double cpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main() {
  if (getenv("ORVELIX_BIN") == nullptr) setenv("ORVELIX_BIN", ORVELIX_DEFAULT_BIN, 1);
  const char* secondsText = getenv("ORVELIX_BENCH_SECONDS");
  const int seconds = secondsText ? std::max(1, std::atoi(secondsText)) : 60;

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
  const double cpuBefore = cpuSeconds(hub.pid());
  const auto begin = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double cpu = cpuSeconds(hub.pid()) - cpuBefore;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  const std::size_t echoes = sim.frames().size();
  std::printf("hub idle supervision: %.2f%% of one core (%.2f s CPU in %.1f s, %zu echoes; target < 1%%)\n",
              100.0 * cpu / wall, cpu, wall, echoes);
  return hub.stop() == 0 ? 0 : 1;
}
