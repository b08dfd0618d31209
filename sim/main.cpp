// orvelix-sim: the Orvelix controller in software (see --help).
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "sim/options.h"
#include "sim/simulator.h"

namespace {
// Self-pipe for stopping: the handler writes a byte to the write end, and the read end is passed
// to run().
int stopPipe[2] = {-1, -1};

void onStopSignal(int) {
  const char byte = 1;
  // write() is async-signal-safe, and the pipe is nonblocking, so if the pipe is full the byte is
  // dropped instead of blocking inside the handler.
  [[maybe_unused]] auto n = ::write(stopPipe[1], &byte, 1);
}
}  // namespace

int main(int argc, char** argv) {
  orvelix::sim::Options options;
  std::string error;
  if (!orvelix::sim::parseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "orvelix-sim: %s\n%s", error.c_str(), orvelix::sim::helpText().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(orvelix::sim::helpText().c_str(), stdout);
    return 0;
  }
  if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
  struct sigaction sa {};
  sa.sa_handler = onStopSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
  // Ignored so that writing to a peer that has gone away fails with EPIPE instead of killing the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  orvelix::sim::Simulator simulator(options);
  if (!simulator.start(error)) {
    std::fprintf(stderr, "orvelix-sim: %s\n", error.c_str());
    return 1;
  }
  simulator.run(stopPipe[0]);
  return 0;  // the simulator's destructor withdraws the registration
}
