// Borrows a port from its owner for tests: requests a duplicate, prints the
// time-outs that came with it, writes a text on it and closes it.
// Usage: io_port_client <owner pid> <text>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/handle_server.h"
#include "platform/serial.h"

using namespace orvelix::platform;

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  int fd = -1;
  DuplicateStatus status = requestDuplicate(static_cast<pid_t>(std::atoi(argv[1])), fd);
  if (status != DuplicateStatus::Ok) {
    std::printf("status %d\n", static_cast<int>(status));
    return 1;
  }
  serial::Timeouts t = serial::getTimeouts(fd);
  std::printf("timeouts %u %u %u %u %u\n", t.readInterval, t.readTotalMultiplier,
              t.readTotalConstant, t.writeTotalMultiplier, t.writeTotalConstant);
  std::fflush(stdout);
  std::size_t size = std::strlen(argv[2]);
  bool written = serial::writePort(fd, argv[2], size) == static_cast<long>(size);
  serial::closePort(fd);
  return written ? 0 : 1;
}
