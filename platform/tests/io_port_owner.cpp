// The owner of a port for tests: opens the device, serves duplicates of it and
// answers "!ack#" to every frame it reads, until killed.
// Usage: io_port_owner <device path>. Prints "serving" once the server runs.
#include <cstdio>
#include <cstring>

#include "platform/handle_server.h"
#include "platform/serial.h"

using namespace orvelix::platform;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  int fd = serial::openPort(argv[1], true);
  if (fd < 0 || !serial::setTimeouts(fd, {20, 4, 100, 2, 50})) return 1;
  HandleServer server(fd);
  if (!server.ok()) return 1;
  std::printf("serving\n");
  std::fflush(stdout);
  char buffer[129];
  while (true) {
    long n = serial::readPort(fd, buffer, 128);
    if (n < 0) return 1;
    buffer[n] = '\0';
    if (std::strchr(buffer, '#')) serial::writePort(fd, "!ack#", 5);
  }
}
