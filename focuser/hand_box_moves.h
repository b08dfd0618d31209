// The moves the hand box's buttons ask for, kept within the position limits: a step
// in (towards MaxStep) or out (towards MinStep), a run to a limit while a button is
// held, and a go-to to a typed position.
#pragma once
#include <cstdint>

namespace orvelix::focuser {

void StepIn(std::int32_t step);   // to currentPosition + step, at most MaxStep
void StepOut(std::int32_t step);  // to currentPosition - step, at least MinStep
// Towards MaxStep (in) or MinStep (out), until FocuserHalt.
void RunToLimit(bool in);
// False, moving nothing, for a position outside [MinStep, MaxStep].
bool GotoWithinLimits(std::int32_t position);

}  // namespace orvelix::focuser
