// Control clients that misbehave: none of them may freeze the simulator, starve the
// host on the pty or other clients, or keep it busy for nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry.h"
#include "sim/tests/pty_client.h"
#include "sim/tests/sim_checks.h"
#include "testing/sim_process.h"

using namespace orvelix::testing;
using namespace std::chrono_literals;

namespace {

// A connected control client of our own, not reading anything unless told to.
int connectControl(const std::string& path, bool nonBlocking) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  path.copy(addr.sun_path, sizeof addr.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Sends requests and never reads the answers, until the simulator takes no more:
// it is stuck, or it has dropped us.
void floodWithoutReading(int fd) {
  std::string burst;
  for (int i = 0; i < 1000; ++i) burst += "state\n";
  for (size_t sent = 0; sent < (16u << 20);) {
    const ssize_t n = send(fd, burst.data(), burst.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    pollfd p{fd, POLLOUT, 0};
    if (n < 0 && errno == EAGAIN && poll(&p, 1, 500) == 1) continue;
    return;
  }
}

// True once the peer has closed the connection (end of file or reset).
bool closedByPeer(int fd) {
  char buf[65536];
  while (true) {
    const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) continue;
    return n == 0 || (errno != EAGAIN && errno != EINTR);
  }
}

// CPU time the process has used, in clock ticks (user + system, /proc/PID/stat).
long cpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; fields >> field && i <= 15; ++i)
    if (i >= 14) ticks += std::stol(field);
  return ticks;
}

TEST(AControlClientThatNeverReads, IsDroppedWhileTheHostAndOtherClientsGoOnBeingServed) {
  ScopedUserState state;
  orvelix::platform::Registry registry;
  auto sim = std::make_unique<SimProcess>();
  ASSERT_TRUE(sim->ok());
  const std::string device = sim->devicePath();
  PtyClient host(device);
  const int hostile = connectControl(sim->controlPath(), false);
  ASSERT_GE(hostile, 0);

  floodWithoutReading(hostile);
  EXPECT_EQ(host.ask("orvelix echo"), "!orvelix echo:ok#");
  EXPECT_NE(sim->control("state").find(R"("ok":true)"), std::string::npos);
  EXPECT_TRUE(waitUntil([&] { return closedByPeer(hostile); }, 10s)) << "its answers would pile up for ever";
  close(hostile);

  sim.reset();  // SIGTERM: ends and withdraws its port, a SIGKILL after 3 s would not
  EXPECT_EQ(comOf(registry, device), "");
}

// Out of descriptors, a readable listener whose accept fails would wake the loop
// again at once, for ever.
TEST(ControlClientsBeyondTheDescriptorsLeft, NeitherSpinTheSimulatorNorShutTheSocketForGood) {
  ScopedUserState state;
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 32;  // the simulator itself needs about ten
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  SimProcess sim;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_TRUE(sim.ok());
  PtyClient host(sim.devicePath());

  // Connections until neither the simulator nor its backlog takes more for a second.
  std::vector<int> clients;
  for (auto lastTaken = std::chrono::steady_clock::now();
       clients.size() < 100 && std::chrono::steady_clock::now() - lastTaken < 1s;) {
    const int fd = connectControl(sim.controlPath(), true);
    if (fd < 0) {
      std::this_thread::sleep_for(5ms);
      continue;
    }
    clients.push_back(fd);
    lastTaken = std::chrono::steady_clock::now();
  }
  ASSERT_GT(clients.size(), 32u) << "more than the simulator has descriptors for";
  EXPECT_EQ(host.ask("orvelix echo"), "!orvelix echo:ok#");

  const long before = cpuTicks(sim.pid());
  const long tick = sysconf(_SC_CLK_TCK);
  EXPECT_FALSE(waitUntil([&] { return cpuTicks(sim.pid()) - before > tick / 3; }, 2s, 50ms))
      << "it used " << cpuTicks(sim.pid()) - before << " ticks of CPU while nothing happened";

  for (int fd : clients) close(fd);
  EXPECT_TRUE(waitUntil([&] { return sim.control("state").find(R"("ok":true)") != std::string::npos; }, 10s));
}

}  // namespace
