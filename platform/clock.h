// Tick count and exact sleep.
#pragma once
#include <cstdint>

namespace orvelix::platform {

uint32_t tickCount();       // CLOCK_MONOTONIC in ms, wraps like a 32-bit tick count
uint64_t tickCount64();     // the same without wrapping
void sleepMs(int64_t ms);   // at least ms milliseconds; continued after early returns; <= 0 returns at once
void sleepUntilTick(uint64_t tick);  // until tickCount64() reaches `tick`; at once when it has

}  // namespace orvelix::platform
