// The CPU time a process has used, for benchmarks that print a program's load.
#pragma once
#include <chrono>
#include <sys/types.h>

namespace orvelix::testing {

// User plus system time of the process in seconds, from /proc/<pid>/stat; -1 when it
// cannot be read.
double cpuSeconds(pid_t pid);

struct CpuUse {
  double cpu = 0;   // seconds of CPU
  double wall = 0;  // seconds of wall time measured
  double percentOfOneCore() const { return wall > 0 ? 100.0 * cpu / wall : 0; }
  double secondsPerMinute() const { return wall > 0 ? 60.0 * cpu / wall : 0; }
};

// What the process uses while the benchmark waits `duration`.
CpuUse measureIdleCpu(pid_t pid, std::chrono::seconds duration);

// The time an idle benchmark measures: ORVELIX_BENCH_SECONDS, else a minute.
std::chrono::seconds idleBenchDuration();

}  // namespace orvelix::testing
