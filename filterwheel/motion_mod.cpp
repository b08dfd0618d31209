#include "filterwheel/motion_mod.h"

#include <QTimer>
#include <cstdlib>

#include "common/ml_string_module.h"
#include "common/prompt.h"
#include "filterwheel/filter_wheel_settings.h"
#include "filterwheel/filter_wheel_state.h"
#include "filterwheel/frm_hand_box.h"
#include "filterwheel/outer_world_control.h"

namespace orvelix::filterwheel {
namespace {

constexpr std::int32_t kRunStart = 1800;
constexpr std::int32_t kRunEnd = 0;
constexpr std::int32_t kMarkThreshold = 995;  // a reading above it is a mark
constexpr std::int32_t kDoubleMarkDistance = 60;

void SetTickPeriod(int milliseconds) {
  // Changing the period of a stopped timer (after a slip) does not start it.
  if (frmHandBox* box = wheel().handBox.get()) box->timer()->setInterval(milliseconds);
}

void ShowSlipProblem() {
  // A slip is found on a tick, with no client call to take it (and shown again when a
  // window asks for a slot afterwards): a box that does not wait, however the program
  // was started, so an unattended night goes on.
  common::showPrompt({QStringLiteral("Problem"), QLatin1String(kSlipProblem) + QLatin1Char('\n'),
                      common::PromptIcon::Critical});
}

bool IsTaught(std::int32_t slot) {
  return slot >= 1 && slot <= static_cast<std::int32_t>(kSlotEntries) && wheel().SlotPos[slot - 1] != kUntaught;
}

void StartSlotMove(std::int16_t slot) {
  FilterWheelState& w = wheel();
  if (!SlotCanBeReached(slot)) return;
  if (w.OperatingMode == kStepperMode) {
    w.TargetSlot = slot;
    OwcSetSpeed(w.MoveRate);
    OwcGoto(w.SlotPos[slot - 1]);
    w.slotMotion = true;
    return;
  }
  // Marks can be counted only from a known slot: from an unknown one the wheel first
  // finds slot 1.
  if (w.CurrentSlot == 0 && slot != 1) {
    w.nextSlot = slot;
    slot = 1;
  }
  w.TargetSlot = slot;
  OwcSetSpeed(w.MoveRate);
  OwcSetPosition(kRunStart);
  w.lastMarkPos = 0;
  w.marksLeft = static_cast<std::int16_t>(slot - w.CurrentSlot);
  // Past slot 5 the wheel meets slot 1's two marks before slot 2.
  if (w.marksLeft < 1) w.marksLeft += kAtikSlots + 1;
  // A mark under the sensor at the start is the slot the wheel leaves.
  w.markSeen = true;
  w.runInterrupted = false;
  w.slotMotion = true;
  SetTickPeriod(kMarkCountingTickMs);
  OwcGoto(kRunEnd);
}

void Arrive(std::int16_t slot) {
  FilterWheelState& w = wheel();
  w.CurrentSlot = slot;
  OwcStopAndRead();
  w.slotMotion = false;
  SaveCurrentSlot();
  if (w.nextSlot != 0) {
    const std::int16_t next = w.nextSlot;
    w.nextSlot = 0;
    MotionGoSlot(next);
  }
}

void StepStepperWheel() {
  FilterWheelState& w = wheel();
  // While the link is down the goto may never have reached the controller: wait, and
  // judge by the position once it can be read again.
  if (!w.linked || w.moving) return;
  if (!IsTaught(w.TargetSlot)) {
    // Its position was cleared in the calibration window meanwhile.
    w.slotMotion = false;
    w.CurrentSlot = 0;
    return;
  }
  const std::int32_t slotPosition = w.SlotPos[w.TargetSlot - 1];
  if (w.Position == slotPosition) {
    Arrive(w.TargetSlot);
  } else {
    OwcGoto(slotPosition);
  }
}

// Marks passed while the link was down were not counted, and relinking stopped the
// motor: the slot is unknown. Find slot 1 again, then go on to the slot asked for.
void RestartInterruptedRun() {
  FilterWheelState& w = wheel();
  if (w.TargetSlot != 1 && w.nextSlot == 0) w.nextSlot = w.TargetSlot;
  w.slotMotion = false;
  w.CurrentSlot = 0;
  StartSlotMove(1);
}

void Slip() {
  FilterWheelState& w = wheel();
  SetTickPeriod(kIdleTickMs);
  OwcStopAndRead();
  w.slotMotion = false;
  w.nextSlot = 0;
  // The wheel turned more than once without finding its slot: where it stands is unknown.
  w.CurrentSlot = 0;
  w.halted = true;
  if (frmHandBox* box = w.handBox.get()) box->timer()->stop();
  ShowSlipProblem();
}

void StepIndexMarkedWheel() {
  FilterWheelState& w = wheel();
  if (!w.linked) {
    w.runInterrupted = true;
    return;
  }
  if (w.runInterrupted) {
    RestartInterruptedRun();
    return;
  }
  if (w.Position == kRunEnd) {
    Slip();
    return;
  }
  if (OwcReadIndexSensor() <= kMarkThreshold) {
    w.markSeen = false;
    return;
  }
  if (w.markSeen) return;  // the same mark is still under the sensor
  w.markSeen = true;
  if (w.TargetSlot == 1) {
    if (std::abs(w.lastMarkPos - w.Position) >= kDoubleMarkDistance) {
      w.lastMarkPos = w.Position;
      return;
    }
    SetTickPeriod(kIdleTickMs);
    Arrive(1);
    return;
  }
  if (--w.marksLeft != 0) {
    OwcGoto(kRunEnd);
    return;
  }
  SetTickPeriod(kIdleTickMs);
  Arrive(w.TargetSlot);
}

}  // namespace

void MotionStart() {
  FilterWheelState& w = wheel();
  w.slotMotion = false;
  w.nextSlot = 0;
}

bool SlotCanBeReached(std::int32_t slot) {
  switch (wheel().OperatingMode) {
    case kStepperMode: return IsTaught(slot);
    case kAtikMode: return slot >= 1 && slot <= kAtikSlots;
    default: return false;
  }
}

void MotionGoSlot(std::int16_t slot) {
  FilterWheelState& w = wheel();
  if (w.halted) {
    ShowSlipProblem();
    return;
  }
  if (w.slotMotion) {
    if (slot == w.TargetSlot) {
      w.nextSlot = 0;
      return;
    }
    if (w.OperatingMode == kAtikMode) {
      // Counting from the slot the running move has not reached yet would end elsewhere.
      if (SlotCanBeReached(slot)) w.nextSlot = slot;
      return;
    }
  } else if (slot == w.CurrentSlot) {
    return;
  }
  StartSlotMove(slot);
}

void MotionStep() {
  const FilterWheelState& w = wheel();
  if (!w.slotMotion) return;
  if (w.OperatingMode == kStepperMode) StepStepperWheel();
  else if (w.OperatingMode == kAtikMode) StepIndexMarkedWheel();
}

void MotionSetMode(std::int16_t mode) {
  FilterWheelState& w = wheel();
  // A pending move belongs to the mode it started in; stopped half way, the wheel
  // stands at no known slot.
  if (w.slotMotion) {
    OwcStopAndRead();
    MotionStart();
    w.CurrentSlot = 0;
    SetTickPeriod(kIdleTickMs);
  }
  w.OperatingMode = mode;
  if (mode == kStepperMode) {
    w.MoveRate = 10;
    OwcSetSpeed(10);
  } else if (mode == kAtikMode) {
    w.MoveRate = w.AtikMoveRate;
    OwcSetSpeed(w.AtikMoveRate);
    w.CurrentSlot = 0;
    MotionGoSlot(1);
  }
  if (frmHandBox* box = w.handBox.get()) box->ShowOperatingMode();
}

QString MotionModeName(std::int16_t mode) {
  using orvelix::common::MlString;
  switch (mode) {
    case kStepperMode: return MlString(47, QStringLiteral("Stepper"));
    case kAtikMode: return MlString(48, QStringLiteral("ATIK MFW"));
    default: return MlString(49, QStringLiteral("..Error.."));
  }
}

}  // namespace orvelix::filterwheel
