/*
 * Wraps the stepper calls of the library for the build's port and mirrors the motor in the shared
 * wheel state: Position is the last reading, target the last commanded position, moving whether
 * they differ. OpenOWC links and configures, OwcPollPosition runs each tick and sees arrivals, and
 * the motor commands keep target in step so the next poll judges motion correctly. A failed
 * position read calls CloseOWC, so TimerTick links again on its next run.
 */
#include "filterwheel/outer_world_control.h"

#include "common/driver/hub_starter.h"
#include "common/errores.h"
#include "common/tkl_binding.h"
#include "filterwheel/filter_wheel_settings.h"
#include "filterwheel/filter_wheel_state.h"
#include "runtime/clientobj/client_error.h"

namespace orvelix::filterwheel {

using orvelix::common::tklApi;

std::int32_t OpenOWC() {
  FilterWheelState& w = wheel();
  const auto& tkl = tklApi();
  const std::int32_t port = w.build->port;
  if (tkl.TKLMainIsPresent() == 0) common::StartHubProgram();
  std::int32_t rc = tkl.TKLSubOpen(port, kFilterWheelUser);
  // Only a result of 0 counts as a link; the motor configuration is sent only then.
  if (rc == 0) {
    w.linked = true;
    tkl.StepperSetModel(port, 0);
    tkl.StepperSetHalfstep(port, 0);
    tkl.StepperSetPos(port, w.Position);
    tkl.StepperSetSpeed(port, w.MoveRate);
    tkl.StepperSetStopPow(port, w.StoppedDuty);
    rc = tkl.StepperSetMovePow(port, w.MaxDuty);
    w.moving = false;
    // Target equals Position here, so the next poll reports a move only if the controller's
    // counter differs.
    w.target = w.Position;
  }
  return rc;
}

void CloseOWC() {
  FilterWheelState& w = wheel();
  if (!w.linked) return;
  w.linked = false;
  tklApi().TKLSubClose();
}

void OwcPollPosition() {
  FilterWheelState& w = wheel();
  if (!w.linked) return;
  std::int32_t position = 0;
  if (tklApi().StepperGetPos(w.build->port, &position) != 0) {
    CloseOWC();
    return;
  }
  w.Position = position;
  // Example: a goto to 1400 sets target 1400; a poll reading 1200 marks the wheel moving, and a
  // later reading of 1400 clears moving and saves the position once.
  if (position != w.target) {
    w.moving = true;
  } else if (w.moving) {
    w.moving = false;
    SavePosition();
  }
}

void OwcGoto(std::int32_t position) {
  FilterWheelState& w = wheel();
  if (!w.linked) return;
  tklApi().StepperGoto(w.build->port, position);
  // Moving is set before any poll, so StepStepperWheel waits instead of judging the old position
  // as arrived.
  w.moving = true;
  w.target = position;
}

void OwcSetPosition(std::int32_t position) {
  if (position == -1)
    throw clientobj::ClientError(common::kErrBadMotorSetting, "Orvelix", "Can't SetFocuserPosition at -1");
  FilterWheelState& w = wheel();
  if (!w.linked) return;
  tklApi().StepperStop(w.build->port);
  // Setting target too keeps the next poll from taking the redefined position as a move.
  w.Position = w.target = position;
  tklApi().StepperSetPos(w.build->port, position);
}

void OwcSetSpeed(std::int32_t speed) {
  if (speed == -1)
    throw clientobj::ClientError(common::kErrBadMotorSetting, "Orvelix", "Can't SetFocuserSpeed at -1");
  FilterWheelState& w = wheel();
  // Unlinked, nothing is sent; OpenOWC sends w.MoveRate on the next link.
  if (w.linked) tklApi().StepperSetSpeed(w.build->port, speed);
}

void OwcStopAndRead() {
  FilterWheelState& w = wheel();
  if (!w.linked) return;
  tklApi().StepperStop(w.build->port);
  std::int32_t position = 0;
  if (tklApi().StepperGetPos(w.build->port, &position) != 0) {
    CloseOWC();
    return;
  }
  w.moving = false;
  w.target = w.Position = position;
}

std::int32_t OwcReadIndexSensor() {
  const FilterWheelState& w = wheel();
  if (!w.linked) return 0;
  std::int32_t value = 0;
  // A failed read returns 0, below the mark threshold, so it counts as no mark.
  if (tklApi().ReadAnalog(w.build->indexSensorA, w.build->indexSensorB, &value) != 0) return 0;
  return value;
}

std::int32_t LibraryLanguage() { return tklApi().TKLGetLanguage(); }

}  // namespace orvelix::filterwheel
