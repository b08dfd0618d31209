// MotionMod: a requested filter slot becomes motor motion, and the driver decides when
// the wheel has arrived. Two kinds of wheel:
//   mode 0, "Stepper": every slot has a taught motor position; a slot move is a goto
//     there, done when the polled position equals it exactly;
//   mode 1, "ATIK MFW": the motor turns one way (a run from 1800 down to 0) while the
//     driver counts the index marks its sensor sees every 50 ms; slot 1 has two marks
//     less than 60 steps apart. A run that reaches 0 has slipped.
// MotionStep runs on every timer tick, after the position poll.
#pragma once
#include <QString>
#include <cstdint>

namespace orvelix::filterwheel {

inline constexpr int kIdleTickMs = 500;
inline constexpr int kMarkCountingTickMs = 50;
inline constexpr std::int16_t kAtikSlots = 5;

inline constexpr char kSlipProblem[] = "Slip problem with the ATIK MFW. Please check its operation";

void MotionStart();  // no slot move pending
// Starts a move to the 1-based slot and returns at once. Does nothing for the slot the
// wheel stands at while no move is pending, or for the pending move's own slot. While
// a move is pending, another slot retargets a stepper wheel at once; an index-marked
// wheel remembers it and goes there once the running move has ended. A slot the wheel
// cannot reach in its mode (untaught, absent) starts nothing. After a slip nothing
// moves; the slip is shown again instead.
void MotionGoSlot(std::int16_t slot);
void MotionStep();
// Cancels a pending move, switches the mode and its speed; mode 1 begins the search
// for slot 1 at once.
void MotionSetMode(std::int16_t mode);
QString MotionModeName(std::int16_t mode);

// A slot a move can go to in the current mode: a taught one of a stepper wheel, 1..5
// of an index-marked wheel; none in a mode the driver does not know.
bool SlotCanBeReached(std::int32_t slot);

}  // namespace orvelix::filterwheel
