// What the setup dialog does to the focuser at once, before its OK: the inner and
// outer limit marks, and the position reset to mid-range.
#pragma once
#include <cstdint>
#include <optional>

namespace orvelix::focuser {

enum class LimitMark { Inner, Outer };

struct FocuserLimits {
  std::int32_t min;
  std::int32_t max;
};

// The current position becomes the mark. Once both marks are set they are the limits
// (MinStep the smaller, MaxStep the larger) from now on, saved with the settings; the
// limits are returned then, none while the other mark is missing.
std::optional<FocuserLimits> SetLimitMark(LimitMark mark);

// Redefines the controller's position counter as the middle of [minStep, maxStep],
// rounded halves to even, without moving the motor (a running one is halted first, or
// the counter and the mechanics would stay offset).
void ResetPositionToMiddle(std::int32_t minStep, std::int32_t maxStep);

}  // namespace orvelix::focuser
