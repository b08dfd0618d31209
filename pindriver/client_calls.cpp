/*
 * Implements the Tapperly client members. The pin members check the link and the pin range, then
 * read the driver's pin state or set the pin's operating mode. Link opens or closes the
 * outer-world connection, and the object count unloads the hand box after the last release.
 */
#include "pindriver/client_calls.h"

#include "common/errores.h"
#include "common/program.h"
#include "pindriver/inicio.h"
#include "pindriver/outer_world_control.h"
#include "pindriver/pin_driver_state.h"
#include "runtime/clientobj/client_error.h"

namespace orvelix::pindriver {
namespace {

using orvelix::clientobj::ClientError;

void RequireLink() {
  if (!pinDriver().linked) throw ClientError(common::kErrNotConnected, "Orvelix Tapperly", "Not connected!");
}

// The pin's index in the driver's arrays.
int PinIndex(std::int16_t pin) {
  // Pin 1 maps to index 0. A pin of 0 or above kPins throws before anything changes.
  if (pin < 1 || pin > kPins)
    throw ClientError(kErrSubscriptOutOfRange, pinDriver().port->progId, "Subscript out of range");
  return pin - 1;
}

}  // namespace

bool GetPinOn(std::int16_t pin) {
  RequireLink();
  return pinDriver().PinState[PinIndex(pin)] == kPinOn;
}

void LetPinOn(std::int16_t pin, bool on) {
  RequireLink();
  SetOperatingMode(PinIndex(pin), on ? kModeOn : kModeOff);
}

bool GetLink() { return pinDriver().linked; }

void LetLink(bool link) {
  PinDriverState& s = pinDriver();
  if (link) {
    if (!s.linked && OpenOWC() != 0) throw ClientError(common::kErrNotConnected, "OrvelixTapperlyg", "Not connected!");
    return;
  }
  // Only a program started by a client, with no second client holding an object, lets the port go.
  if (!common::StartedByClient() || s.clients.count() > 1) return;
  CloseOWC();
}

void ObjectCreated() { pinDriver().clients.objectCreated(); }

void ObjectReleased() {
  if (pinDriver().clients.objectReleased()) UnloadHandBox();
}

}  // namespace orvelix::pindriver
