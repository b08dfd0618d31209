// The CPU time a process has used, for benchmarks that print a program's load.
#pragma once
#include <sys/types.h>

namespace orvelix::testing {

// User plus system time of the process in seconds, from /proc/<pid>/stat; -1 when it
// cannot be read.
double cpuSeconds(pid_t pid);

}  // namespace orvelix::testing
