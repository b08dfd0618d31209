/*
 * Carries out the ASCOM Focuser members that the class definition binds to the bus, all against
 * the single driver record reached through focuser(). Each member writes call-spy traffic as one
 * line or as a start and end pair, reads or changes the record, and raises errors to its client as
 * ClientError. CheckLinked guards the members that need a live link. ClassInitialize and
 * ClassTerminate count client objects, so that the last release closes the hand box, whose close
 * shuts the driver down.
 */
#include "focuser/ascom_focuser.h"

#include <algorithm>

#include "common/errores.h"
#include "common/ml_string_module.h"
#include "focuser/driver_log.h"
#include "focuser/focuser_state.h"
#include "focuser/frm_hand_box.h"
#include "focuser/inicio.h"
#include "focuser/outer_world_control.h"
#include "focuser/traffic.h"
#include "runtime/clientobj/client_error.h"
#include "runtime/mlruntime/runtime_support.h"

namespace orvelix::focuser::ascom {
namespace {

using clientobj::ClientError;
using common::kErrMoveWhileCompensating;
using common::kErrNotConnected;

constexpr char kControlSource[] = "Orvelix Focuser Control";
constexpr char kNotConnectedText[] = "The focuser is not connected";

// Throws rather than returning, so a member that calls it before reading the record never hands an
// unlinked client its values.
void CheckLinked() {
  if (!focuser().linked) throw ClientError(kErrNotConnected, kControlSource, kNotConnectedText);
}

QString LinkLetter(bool value) { return value ? QStringLiteral("T") : QStringLiteral("F"); }

}  // namespace

bool Absolute() {
  TrafficLine(TrafficGroup::Other, QStringLiteral("Absolute: ") + TrafficText(true));
  return true;
}

// The traffic line is written before the link check, so an unlinked call still shows in the call
// spy before the error.
bool IsMoving() {
  TrafficChar(TrafficGroup::IsMoving, QStringLiteral("IsMoving: ") + TrafficText(focuser().isMoving));
  CheckLinked();
  return focuser().isMoving;
}

bool GetLink() {
  const bool linked = focuser().linked;
  Log(QStringLiteral("ASCOM: get link ") + LinkLetter(linked));
  TrafficLine(TrafficGroup::Other, QStringLiteral("Link: ") + TrafficText(linked));
  return linked;
}

// None of the three outcomes for false changes the link. They differ only in the text logged,
// which is chosen by how the program was started and how many client objects are counted. Only
// true with no link opens the connection, and a nonzero OpenOWC raises the not-connected error
// with the shorter source.
void LetLink(bool link) {
  FocuserState& s = focuser();
  TrafficStart(TrafficGroup::Other, QStringLiteral("Link: %1 -> %2").arg(TrafficText(s.linked), TrafficText(link)));
  Log(QStringLiteral("ASCOM: let link ") + LinkLetter(link));
  QString outcome;
  if (!link) {
    if (s.startedByHand) outcome = QStringLiteral(" (ignored, not auto launch)");
    else if (s.clientCount.count() > 1) outcome = QStringLiteral(" (ignored, not last user)");
    else outcome = QStringLiteral(" (done)");
  } else if (s.linked) {
    outcome = QStringLiteral(" (already conn)");
  } else {
    Log(QStringLiteral("ASCOM: link es false, hacemos OpenOWC"));
    if (OpenOWC() != 0) {
      Log(QStringLiteral("ASCOM: Failed!"));
      throw ClientError(kErrNotConnected, "Orvelix", kNotConnectedText);
    }
    Log(QStringLiteral("ASCOM: conseguido"));
    outcome = QStringLiteral(" (done)");
  }
  Log(QStringLiteral("ASCOM: ") + outcome);
  TrafficEnd(TrafficGroup::Other, outcome);
}

// Reports MaxStep as the largest single move, so this member and MaxStep always return the same
// value.
std::int32_t MaxIncrement() {
  TrafficLine(TrafficGroup::Other, QStringLiteral("MaxIncrement: ") + TrafficText(focuser().MaxStep));
  return focuser().MaxStep;
}

std::int32_t MaxStep() {
  TrafficLine(TrafficGroup::Other, QStringLiteral("MaxStep: ") + TrafficText(focuser().MaxStep));
  return focuser().MaxStep;
}

std::int32_t Position() {
  CheckLinked();
  TrafficStart(TrafficGroup::Other, QStringLiteral("Position: "));
  TrafficEnd(TrafficGroup::Other, TrafficText(focuser().currentPosition));
  return focuser().currentPosition;
}

double StepSize() {
  TrafficStart(TrafficGroup::Other, QStringLiteral("StepSize: "));
  TrafficEnd(TrafficGroup::Other, TrafficText(focuser().StepSize));
  return focuser().StepSize;
}

bool GetTempComp() {
  TrafficStart(TrafficGroup::Temp, QStringLiteral("TempComp: "));
  CheckLinked();
  TrafficEnd(TrafficGroup::Temp, TrafficText(focuser().TempCompActive));
  return focuser().TempCompActive;
}

// Sets the flag first and then ticks the hand box's check box. If that changes the tick, the box's
// toggled handler runs the switch and refreshes which buttons are enabled.
void LetTempComp(bool on) {
  FocuserState& s = focuser();
  TrafficStart(TrafficGroup::Temp,
               QStringLiteral("TempComp: %1 -> %2").arg(TrafficText(s.TempCompActive), TrafficText(on)));
  CheckLinked();
  s.TempCompActive = on;
  s.handBox->TempComp(on);
  TrafficEnd(TrafficGroup::Temp, QStringLiteral(" (done)"));
}

bool TempCompAvailable() {
  TrafficLine(TrafficGroup::Temp, QStringLiteral("TempCompAvailable: ") + TrafficText(true));
  return true;
}

double Temperature() {
  TrafficStart(TrafficGroup::Temp, QStringLiteral("Temperature: "));
  CheckLinked();
  TrafficEnd(TrafficGroup::Temp, TrafficText(focuser().temperature));
  return focuser().temperature;
}

// The halt is issued before the link check, so the motor is told to stop even when the call then
// fails as not connected.
void Halt() {
  TrafficStart(TrafficGroup::MoveHalt, QStringLiteral("Halt"));
  FocuserHalt();
  CheckLinked();
  TrafficEnd(TrafficGroup::MoveHalt, QStringLiteral(" (done)"));
}

void SetupDialog() {
  TrafficStart(TrafficGroup::Other, QStringLiteral("SetupDialog"));
  RunSetupDialog();
  TrafficEnd(TrafficGroup::Other, QStringLiteral(" (done)"));
}

// While compensation runs, the move is refused with its own error. Otherwise the target is
// clamped: with MinStep 0 and MaxStep 50000, 60000 becomes 50000 and -5 becomes 0.
void Move(std::int32_t value) {
  FocuserState& s = focuser();
  TrafficStart(TrafficGroup::MoveHalt, QStringLiteral("Move: ") + TrafficText(value));
  CheckLinked();
  if (s.TempCompActive) {
    TrafficEnd(TrafficGroup::MoveHalt, QStringLiteral(" (aborting, TempComp Active)"));
    throw ClientError(kErrMoveWhileCompensating, kControlSource,
                      "MoveThe focuser cannot be moved while temperature compensation running");
  }
  FocuserGoto(std::max(s.MinStep, std::min(value, s.MaxStep)));
}

void ClassInitialize() {
  common::MlSetLanguage(mlruntime::RuntimeSupport::CurrentLanguageID(),
                        mlruntime::RuntimeSupport::CurrentLanguageName());
  Log(QStringLiteral("ASCOM: Class_initialize"));
  focuser().clientCount.objectCreated();
}

// objectReleased reports whether this release ends the program. Only then is the hand box closed,
// and its close event shuts the driver down.
void ClassTerminate() {
  FocuserState& s = focuser();
  Log(QStringLiteral("ASCOM: Class_Terminate"));
  if (!s.clientCount.objectReleased()) return;
  Log(QStringLiteral("ASCOM: de Clasa_Terminate a unload"));
  if (s.handBox) s.handBox->close();
}

}  // namespace orvelix::focuser::ascom
