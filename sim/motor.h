// One stepper motor port. Motion is not simulated by ticking: the position is
// derived from the clock whenever someone looks, so an idle simulator costs nothing
// and a query at any moment sees exactly where the motor is.
#pragma once
#include <cstdint>

namespace orvelix::sim {

struct MotorSettings {
  int32_t speedMs = 10;   // milliseconds between steps
  int32_t movePower = 1024;
  int32_t stopPower = 0;
  int32_t model = 0;
  int32_t halfStep = 0;
  int32_t wireMode = 0;
  int32_t lswA = 0;       // the two numbers of the limit-switch setting, kept as given
  int32_t lswB = 0;
};

class Motor {
 public:
  // timeScale > 1 makes motion that much faster than the wall clock.
  explicit Motor(double timeScale = 1.0) : timeScale_(timeScale) {}

  void advance(int64_t nowUs);
  void goTo(int32_t target, int64_t nowUs);
  void setPosition(int32_t position, int64_t nowUs);  // also the target: stops
  void stop(int64_t nowUs);
  void setSpeed(int32_t speedMs, int64_t nowUs);

  int32_t position() const { return position_; }
  int32_t target() const { return target_; }
  bool moving() const { return position_ != target_; }
  // Where the mechanism really stands: unlike the position count it is not changed
  // by setPosition, so a filter wheel's marks stay where they are on the wheel.
  int64_t physical() const { return position_ + physicalOffset_; }

  MotorSettings settings;

 private:
  void rebase(int64_t nowUs);
  double timeScale_;
  int32_t position_ = 0;
  int32_t target_ = 0;
  int32_t startPosition_ = 0;
  int64_t startUs_ = 0;
  int64_t physicalOffset_ = 0;
};

}  // namespace orvelix::sim
