#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace orvelix::platform {

uint64_t tickCount64() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

uint32_t tickCount() { return static_cast<uint32_t>(tickCount64()); }

void sleepMs(int64_t ms) {
  if (ms <= 0) return;
  // An absolute deadline on the monotonic clock: a signal that ends the sleep early
  // simply resumes it, and the total never falls short.
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += static_cast<time_t>(ms / 1000);
  deadline.tv_nsec += static_cast<long>((ms % 1000) * 1000000);
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

void sleepUntilTick(uint64_t tick) {
  const timespec deadline{static_cast<time_t>(tick / 1000), static_cast<long>(tick % 1000) * 1000000L};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

}  // namespace orvelix::platform
