/*
 * Keeps the shared focuser() record in step with the stepper controller on the build's port
 * through the tkl API. OpenOWC links, starting the hub program when none is present, loads the
 * stored position into the controller's counter and sends the motor settings. Most other calls
 * return at once while unlinked. ReadFocuserState, polled every kPollPeriodMs, copies the position
 * and both temperatures into the record and decides when a move has ended; FocuserGoto and
 * FocuserHalt start and stop moves. A failing controller call leads to CloseOWC instead of an
 * exception, and only SetFocuserPosition throws.
 */
#include "focuser/outer_world_control.h"

#include <algorithm>

#include "common/driver/hub_starter.h"
#include "common/errores.h"
#include "common/tkl_binding.h"
#include "focuser/build_variant.h"
#include "focuser/driver_log.h"
#include "focuser/focuser_state.h"
#include "focuser/settings.h"
#include "focuser/traffic.h"
#include "runtime/clientobj/client_error.h"

namespace orvelix::focuser {
namespace {

using orvelix::common::tklApi;

constexpr std::int32_t kFocuserUserCode = 1;
constexpr std::int32_t kPollFailed = -1;
constexpr std::int64_t kPollPeriodMs = 250;

std::int32_t port() { return ThisBuild().port; }

// A motor that has not moved for this long is no longer moving: at least 2 s, and four
// steps at its speed.
bool HasStalled(const FocuserState& s) {
  const std::int64_t stillMs = std::max<std::int64_t>(2000, 4 * static_cast<std::int64_t>(s.MoveRate));
  // With MoveRate 10 the limit is 2000 ms, reached at the 8th unchanged poll (8 × 250). With
  // MoveRate 1000 it is 4000 ms, or 16 polls.
  return s.unchangedPolls * kPollPeriodMs >= stillMs;
}

// Ends a move and clears the stall count. It also stores the position, so a later LoadSettings
// reads the place where the motor stopped.
void EndMove(FocuserState& s) {
  s.isMoving = false;
  s.unchangedPolls = 0;
  SavePosition();
}

}  // namespace

std::int16_t OpenOWC() {
  FocuserState& s = focuser();
  Log(QStringLiteral("ASCOM: OpenOWC"));
  // An open link is left as it is, and the settings are not sent again.
  if (s.linked) {
    Log(QStringLiteral("ASCOM: Nos vamos, ya linked!!"));
    return 0;
  }
  const auto& tkl = tklApi();
  // A return of 0 means no hub is running, so the hub is started before the sub-port is opened.
  if (tkl.TKLMainIsPresent() == 0) {
    Log(QStringLiteral("ASCOM: ejecutamos main"));
    common::StartHubProgram();
  }
  const std::int32_t rc = tkl.TKLSubOpen(port(), kFocuserUserCode);
  if (rc != 0) {
    Log(QStringLiteral("ASCOM: TKLSubOpen falló: %1").arg(rc));
    // Codes outside the 16-bit range are clamped instead of wrapping, so 70000 becomes 32767.
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(rc, INT16_MIN, INT16_MAX));
  }
  // linked must be true before SendStepperConfig, which returns at once while unlinked. A refused
  // setting there unlinks again, yet OpenOWC still returns 0.
  s.linked = true;
  s.firmwareVersion = tkl.SysGetFWVersion();
  // The controller's counter takes the record's position, so the first poll reads the same value
  // back.
  tkl.StepperSetPos(port(), s.currentPosition);
  SendStepperConfig();
  // With the target equal to the position, the first poll does not see a pending move.
  s.targetPosition = s.currentPosition;
  s.isMoving = false;
  s.unchangedPolls = 0;
  Log(QStringLiteral("ASCOM: TKLSubOpen ok"));
  return 0;
}

void CloseOWC() {
  FocuserState& s = focuser();
  Log(QStringLiteral("ASCOM:  CloseOWC"));
  // A second close does nothing. linked is cleared before TKLSubClose is called.
  if (!s.linked) return;
  s.linked = false;
  tklApi().TKLSubClose();
}

void SendStepperConfig() {
  const FocuserState& s = focuser();
  if (!s.linked) return;
  const auto& tkl = tklApi();
  // All six go out whatever each answers; one refusal is enough to unlink (a sum of the
  // results could cancel out).
  const std::int32_t results[] = {
      tkl.StepperSetModel(port(), s.Model),         tkl.StepperSetHalfstep(port(), s.Halfstep),
      tkl.StepperSetWireMode(port(), s.StepMode),   tkl.StepperSetStopPow(port(), s.StoppedDuty),
      tkl.StepperSetMovePow(port(), s.MaxDuty),     tkl.StepperSetSpeed(port(), s.MoveRate),
  };
  if (std::any_of(std::begin(results), std::end(results), [](std::int32_t rc) { return rc != 0; })) CloseOWC();
}

void FocuserGoto(std::int32_t target) {
  FocuserState& s = focuser();
  if (!s.linked) return;
  TrafficLine(TrafficGroup::Driver, QStringLiteral("FocuserGoto: %1").arg(target));
  // A target equal to the position leaves the last direction unchanged.
  if (target > s.currentPosition) s.lastMoveWasInc = true;
  else if (target < s.currentPosition) s.lastMoveWasInc = false;
  const auto& tkl = tklApi();
  // Refused with the link up (an error reply): no move started, and a client waiting
  // for IsMoving to fall would wait forever. Without an answer the link is down, and
  // the next poll unlinks.
  if (tkl.StepperGoto(port(), target) != 0 && tkl.TKLCommIsUp() != 0) return;
  s.isMoving = true;
  s.targetPosition = target;
  // The stall count starts again for this move, so standstill before the go-to is not counted
  // against it.
  s.unchangedPolls = 0;
}

void FocuserHalt() {
  FocuserState& s = focuser();
  if (!s.linked) return;
  TrafficLine(TrafficGroup::Driver, QStringLiteral("FocuserHalt "));
  const auto& tkl = tklApi();
  // The stop's result is not checked; the position read below decides whether the link is still
  // good.
  tkl.StepperStop(port());
  std::int32_t stoppedAt = 0;
  if (tkl.StepperGetPos(port(), &stoppedAt) != 0) {
    CloseOWC();
    return;
  }
  // The target is set as well, so the next poll sees no unfinished move.
  s.currentPosition = s.targetPosition = stoppedAt;
  EndMove(s);
}

void SetFocuserPosition(std::int32_t position) {
  FocuserState& s = focuser();
  Log(QStringLiteral("ASCOM: llaman a SetFocuserPosition!"));
  if (!s.linked) return;
  // While unlinked, the call returns before this check, so a negative position is then ignored
  // without an error.
  if (position < 0) throw clientobj::ClientError(common::kErrBadMotorSetting, "Orvelix", "Can't SetFocuserPosition below 0");
  tklApi().StepperSetPos(port(), position);
  // The target moves with the counter, so the poll does not take the redefinition for a move.
  s.currentPosition = s.targetPosition = position;
  TrafficLine(TrafficGroup::Driver, QStringLiteral("SetFocuserPosition: %1").arg(position));
}

void ReadFocuserState() {
  FocuserState& s = focuser();
  if (!s.linked) return;
  const auto& tkl = tklApi();
  std::int32_t position = 0;
  // Only kPollFailed unlinks here, whereas FocuserHalt unlinks on any nonzero return.
  if (tkl.StepperGetPos(port(), &position) == kPollFailed) {
    CloseOWC();
    return;
  }
  const std::int32_t previous = s.currentPosition;
  s.currentPosition = position;
  if (position != s.targetPosition) {
    s.isMoving = true;
    // The count grows only while the position stays the same short of its target, and any step
    // resets it. For example, three polls at 25000 on the way to 25100 give 3.
    s.unchangedPolls = position == previous ? s.unchangedPolls + 1 : 0;
    // Stopped short (a stop from elsewhere, a stalled motor): the move is over where
    // the motor stands.
    if (HasStalled(s)) {
      Log(QStringLiteral("ASCOM: motor parado antes del destino"));
      s.targetPosition = position;
      EndMove(s);
    }
  } else if (s.isMoving) {
    // Only a move that was in progress is ended, so idle polls do not store the position each
    // time.
    EndMove(s);
  }

  std::int32_t tenths = 0;
  // The position is already updated when a temperature read fails and unlinks.
  if (tkl.ReadCalibIntTempSensor(&tenths) != 0) {
    CloseOWC();
    return;
  }
  // The sensor reports tenths of a degree, so 168 becomes 16.8.
  s.intTemperature = tenths / 10.0;
  if (tkl.ReadCalibExtTempSensor(&tenths) != 0) {
    CloseOWC();
    return;
  }
  s.extTemperature = tenths / 10.0;
}

void CloseWhenHubGone() {
  // Checked only while linked, so an unlinked driver never calls CloseOWC here.
  if (focuser().linked && tklApi().TKLMainIsPresent() == 0) {
    Log(QStringLiteral("ASCOM: main no está"));
    CloseOWC();
  }
}

std::int16_t GetDriverLanguage() {
  // Clamped to the 16-bit range like OpenOWC's return code.
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(tklApi().TKLGetLanguage(), INT16_MIN, INT16_MAX));
}

}  // namespace orvelix::focuser
