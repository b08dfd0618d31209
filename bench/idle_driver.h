// The common run of the drivers' idle benchmarks: a private bus, the simulator and the
// hub, then the driver started by hand; once it has linked on the MAIN port, what it
// uses while idle for ORVELIX_BENCH_SECONDS (a minute by default) is printed with the
// number of the frames its tick sends.
#pragma once
#include <cstdint>

namespace orvelix::bench {

struct IdleDriver {
  const char* program;       // the driver's file name, e.g. "focuser"
  std::int32_t userCode;     // the code it links with
  const char* what;          // the line's opening words
  const char* tickFrame;     // the start of the frame its tick sends
  const char* tickFrames;    // what those frames are called in the line
  double targetPercent;      // the target, in % of one core
};

// Returns the benchmark's exit status: 0 when the driver linked and ended cleanly.
int MeasureIdleDriver(const IdleDriver& driver);

}  // namespace orvelix::bench
