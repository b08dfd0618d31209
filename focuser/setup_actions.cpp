/*
 * Changes the focuser record for the setup dialog. Limit marks are taken from the current position
 * and set MinStep and MaxStep once both exist. A counter reset to mid-range goes through
 * FocuserHalt and SetFocuserPosition.
 */
#include "focuser/setup_actions.h"

#include <algorithm>
#include <cmath>

#include "focuser/focuser_state.h"
#include "focuser/outer_world_control.h"

namespace orvelix::focuser {

std::optional<FocuserLimits> SetLimitMark(LimitMark mark) {
  FocuserState& s = focuser();
  (mark == LimitMark::Inner ? s.innerMark : s.outerMark) = s.currentPosition;
  // A mark still at -1 has not been taken.
  if (s.innerMark == -1 || s.outerMark == -1) return std::nullopt;
  s.MinStep = std::min(s.innerMark, s.outerMark);
  s.MaxStep = std::max(s.innerMark, s.outerMark);
  return FocuserLimits{s.MinStep, s.MaxStep};
}

void ResetPositionToMiddle(std::int32_t minStep, std::int32_t maxStep) {
  if (focuser().isMoving) FocuserHalt();
  // Computed in double so the difference cannot overflow. For 0..50001 it gives 25000.5, which
  // rounds to 25000.
  const double middle = minStep + (static_cast<double>(maxStep) - minStep) / 2;
  SetFocuserPosition(static_cast<std::int32_t>(std::nearbyint(middle)));
}

}  // namespace orvelix::focuser
