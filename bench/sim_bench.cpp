// Prints how many "step getpos 0" round trips per second the simulator serves to a
// host that writes a frame and reads the reply straight from the pty.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "testing/sim_process.h"

using namespace orvelix::testing;

namespace {

// One command out, bytes in until the reply frame's "#". False on a 2 s silence.
bool roundTrip(int fd, const std::string& frame) {
  if (::write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) return false;
  char buf[256];
  while (true) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return false;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    if (buf[n - 1] == '#') return true;
  }
}

void measure(int fd, const char* label, const std::string& frame, int count) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    if (!roundTrip(fd, frame)) {
      std::printf("%s: no reply after %d round trips\n", label, i);
      return;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-34s %9.0f round trips/s  (%d in %.3f s, %.1f us each)\n", label, count / seconds, count,
              seconds, seconds * 1e6 / count);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("ORVELIX_BIN")) setenv("ORVELIX_BIN", ORVELIX_DEFAULT_BIN, 1);
  const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
  ScopedUserState state;  // the simulator registers itself; keep that out of the user's store
  SimProcess sim({"--time-scale", "1000"});
  if (!sim.ok()) {
    std::fprintf(stderr, "bench-sim: the simulator did not start\n");
    return 1;
  }
  const int fd = ::open(sim.devicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  measure(fd, "step getpos 0 (motor idle)", "!step getpos 0#", count);
  roundTrip(fd, "!step goto 0 2000000000#");
  measure(fd, "step getpos 0 (motor moving)", "!step getpos 0#", count);
  ::close(fd);
  return 0;
}
