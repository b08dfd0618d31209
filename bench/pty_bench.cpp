// Prints round trips per second and mean latency of a 15-byte command and a 20-byte
// reply frame over a pty, through the serial stand-in (library time-outs, early
// return on a complete frame) and through a raw read/write loop on the same pty.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/serial.h"
#include "platform/tests/io_pty.h"

namespace serial = orvelix::platform::serial;
using Clock = std::chrono::steady_clock;

namespace {

constexpr char kCommand[] = "!step getpos 0#";      // 15 bytes
constexpr char kReply[] = "!step getpos 0:1500#";   // 20 bytes
constexpr auto kSlice = std::chrono::milliseconds(250);
constexpr int kSlices = 8;  // per way

// Plays the controller: answers every command frame with the reply frame.
class Echo {
 public:
  explicit Echo(int master) : master_(master), thread_([this] { run(); }) {}
  ~Echo() {
    stop_ = true;
    thread_.join();
  }

 private:
  void run() {
    char buf[256];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] == '#' && write(master_, kReply, sizeof kReply - 1) < 0) return;
      }
    }
  }
  int master_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

bool standInRoundTrip(int fd) {
  if (serial::writePort(fd, kCommand, sizeof kCommand - 1) != sizeof kCommand - 1) return false;
  char buf[129];
  return serial::readPort(fd, buf, 128) == sizeof kReply - 1;
}

bool rawRoundTrip(int fd) {
  if (write(fd, kCommand, sizeof kCommand - 1) != sizeof kCommand - 1) return false;
  char buf[128];
  std::size_t got = 0;
  while (got < sizeof kReply - 1) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) return false;
    ssize_t n = read(fd, buf + got, sizeof buf - got);
    if (n < 0 && errno == EAGAIN) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

struct Tally {
  const char* name;
  bool (*roundTrip)(int);
  long count = 0;
  double seconds = 0;
  bool failed = false;
};

// Runs one slice of round trips; slices of both ways alternate so that load from
// other processes falls on both alike.
void runSlice(Tally& t, int fd) {
  auto start = Clock::now();
  auto end = start;
  while (!t.failed && (end = Clock::now()) - start < kSlice) {
    if (t.roundTrip(fd)) ++t.count;
    else t.failed = true;
  }
  t.seconds += std::chrono::duration<double>(end - start).count();
}

void print(const Tally& t) {
  if (t.failed) {
    std::printf("%-38s failed after %ld round trips\n", t.name, t.count);
    return;
  }
  std::printf("%-38s %9.0f round trips/s  mean latency %8.1f us  (%ld trips)\n", t.name,
              static_cast<double>(t.count) / t.seconds, t.seconds * 1e6 / static_cast<double>(t.count),
              t.count);
}

}  // namespace

int main() {
  orvelix::testing::Pty pty;
  if (!pty.ok()) {
    std::fprintf(stderr, "no pty\n");
    return 1;
  }
  int fd = serial::openPort(pty.slavePath(), true);
  if (fd < 0 || !serial::setLineSettings(fd, {115200, 8, 'N', 1}) ||
      !serial::setTimeouts(fd, {20, 4, 100, 2, 50})) {
    std::fprintf(stderr, "cannot open %s\n", pty.slavePath().c_str());
    return 1;
  }
  Echo echo(pty.master());
  Tally standIn{"serial stand-in (writePort/readPort)", standInRoundTrip};
  Tally raw{"raw read/write loop", rawRoundTrip};
  for (int i = 0; i < kSlices; ++i) {
    runSlice(standIn, fd);
    runSlice(raw, fd);
  }
  std::printf("15-byte command, 20-byte reply frame, library time-outs 20/4/100/2/50\n");
  print(standIn);
  print(raw);
  serial::closePort(fd);
  return 0;
}
