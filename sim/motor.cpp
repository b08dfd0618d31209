/*
 * Motion is stored as a start position, a start time and a target, and advance() derives the
 * present position from elapsed time. Every change first advances to now and then rebases, so
 * later motion is measured from the new state.
 */
#include "sim/motor.h"

#include <algorithm>
#include <cstdlib>

namespace orvelix::sim {

void Motor::advance(int64_t nowUs) {
  if (position_ == target_) return;
  // Example: speedMs 10 at timeScale 2 gives 5000 µs per step, so 12000 µs after the start 2 steps
  // are done. A speed below 1 counts as 1 ms.
  const double stepUs = std::max<int32_t>(settings.speedMs, 1) * 1000.0 / timeScale_;
  const int64_t steps = static_cast<int64_t>(static_cast<double>(nowUs - startUs_) / stepUs);
  const int64_t distance = std::llabs(static_cast<int64_t>(target_) - startPosition_);
  const int64_t done = std::clamp<int64_t>(steps, 0, distance);
  position_ = static_cast<int32_t>(startPosition_ + (target_ > startPosition_ ? done : -done));
}

void Motor::rebase(int64_t nowUs) {
  startPosition_ = position_;
  startUs_ = nowUs;
}

void Motor::goTo(int32_t target, int64_t nowUs) {
  advance(nowUs);
  target_ = target;
  rebase(nowUs);
}

void Motor::setPosition(int32_t position, int64_t nowUs) {
  advance(nowUs);
  physicalOffset_ += static_cast<int64_t>(position_) - position;
  position_ = target_ = position;
  rebase(nowUs);
}

void Motor::stop(int64_t nowUs) {
  advance(nowUs);
  target_ = position_;
  rebase(nowUs);
}

void Motor::setSpeed(int32_t speedMs, int64_t nowUs) {
  advance(nowUs);
  settings.speedMs = speedMs;
  rebase(nowUs);
}

}  // namespace orvelix::sim
