/*
 * Reads a process's user and system CPU time from /proc/<pid>/stat and measures how much of it the
 * process uses across a sleep, with the length of that sleep taken from ORVELIX_BENCH_SECONDS.
 */
#include "testing/process_cpu.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace orvelix::testing {

double cpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The command name in parentheses may hold blanks; the fields follow the last ')'.
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  // Skipping ") " makes the stream start at field 3, so counting from 3 puts utime and stime, in
  // clock ticks, at fields 14 and 15.
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  // Ticks become seconds: 250 ticks at 100 ticks per second give 2.5.
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

CpuUse measureIdleCpu(pid_t pid, std::chrono::seconds duration) {
  const double before = cpuSeconds(pid);
  const auto begin = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(duration);
  return {cpuSeconds(pid) - before, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count()};
}

std::chrono::seconds idleBenchDuration() {
  const char* text = std::getenv("ORVELIX_BENCH_SECONDS");
  // A value that is not a number, or is zero or negative, becomes 1 second; an unset variable
  // gives 60.
  return std::chrono::seconds(text ? std::max(1, std::atoi(text)) : 60);
}

}  // namespace orvelix::testing
