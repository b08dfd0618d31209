#include "focuser/hand_box_moves.h"

#include <algorithm>

#include "focuser/focuser_state.h"
#include "focuser/outer_world_control.h"

namespace orvelix::focuser {
namespace {

// A step away from the current position, within the limits on both sides (a negative
// step stored in a profile must not pass the other limit either), computed wide so
// that no step wraps around.
void stepBy(std::int64_t step) {
  const FocuserState& s = focuser();
  FocuserGoto(static_cast<std::int32_t>(std::clamp<std::int64_t>(s.currentPosition + step, s.MinStep, s.MaxStep)));
}

}  // namespace

void StepIn(std::int32_t step) { stepBy(step); }

void StepOut(std::int32_t step) { stepBy(-std::int64_t{step}); }

void RunToLimit(bool in) { FocuserGoto(in ? focuser().MaxStep : focuser().MinStep); }

bool GotoWithinLimits(std::int32_t position) {
  const FocuserState& s = focuser();
  if (position < s.MinStep || position > s.MaxStep) return false;
  FocuserGoto(position);
  return true;
}

}  // namespace orvelix::focuser
