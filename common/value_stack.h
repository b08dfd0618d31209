// The hub's value stack: keeps the six sensor-calibration values while its
// configuration dialog is open.
#pragma once
#include <array>
#include <cstdint>

namespace orvelix::common {

class ValueStack {
 public:
  static constexpr std::int16_t kCapacity = 31;

  void push(double value);  // ignored when full
  double pop();             // 0.0 when empty
  std::int16_t size() const { return top_; }

 private:
  std::array<double, kCapacity> values_{};
  std::int16_t top_ = 0;
};

// The program's one stack.
void PushValue(double value);
double PopValue();

}  // namespace orvelix::common
