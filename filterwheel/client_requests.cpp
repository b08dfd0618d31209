/*
 * Handlers behind the Carrowin members, all working on the one state that wheel() returns. Clients
 * see 0-based positions, while CurrentSlot is 1-based. Position needs a connection. Names are
 * bounds-checked by SlotName before anything else. Focus offsets are accepted and read back as 0.
 */
#include "filterwheel/client_requests.h"

#include "common/errores.h"
#include "common/ml_string_module.h"
#include "common/settings.h"
#include "filterwheel/filter_wheel_state.h"
#include "filterwheel/inicio.h"
#include "filterwheel/motion_mod.h"
#include "filterwheel/outer_world_control.h"
#include "runtime/clientobj/client_error.h"
#include "runtime/mlruntime/runtime_support.h"

namespace orvelix::filterwheel {
namespace {

using orvelix::clientobj::ClientError;

constexpr char kNotConnected[] = "The filter wheel is not connected";

void CheckConnected() {
  // Thrown by every handler that needs a link, before any other check.
  if (!wheel().linked) throw ClientError(common::kErrNotConnected, "Orvelix Filter Wheel Control", kNotConnected);
}

// The error the language itself raises for an index past an array's bounds.
[[noreturn]] void SubscriptOutOfRange() {
  throw ClientError(kErrSubscriptOutOfRange, wheel().build->typeLibrary, "Subscript out of range");
}

std::string& SlotName(std::int16_t index) {
  // Valid indices run from 0 to kSlotEntries - 1. Anything else raises the language's own
  // subscript error.
  if (index < 0 || index >= static_cast<std::int16_t>(kSlotEntries)) SubscriptOutOfRange();
  return wheel().SlotName[index];
}

}  // namespace

bool GetConnected() { return wheel().linked; }

void LetConnected(bool connected) {
  FilterWheelState& w = wheel();
  if (connected) {
    // Connecting when already linked does nothing. OpenOWC returning non-zero becomes a
    // not-connected error.
    if (!w.linked && OpenOWC() != 0) throw ClientError(common::kErrNotConnected, "Orvelix", kNotConnected);
    return;
  }
  // A disconnect is ignored when the program was started by hand or when more than one object
  // exists. Only then is the link kept for the others.
  if (w.startedByHand || w.clientCount.count() > 1) return;
  CloseOWC();
}

std::int16_t GetPosition() {
  CheckConnected();
  // CurrentSlot 1 is reported as position 0.
  return static_cast<std::int16_t>(wheel().CurrentSlot - 1);
}

void LetPosition(std::int16_t position) {
  CheckConnected();
  // A halted wheel refuses every move, even to a position that is out of range.
  if (wheel().halted)
    throw ClientError(common::kErrFilterWheelSlip, "Orvelix Filter Wheel", std::string(kSlipProblem) + "\n");
  // Widened to 32 bits, so position 32767 becomes slot 32768 without overflow. SlotCanBeReached
  // then rejects it. Position 2 becomes slot 3.
  const std::int32_t slot = std::int32_t{position} + 1;
  if (!SlotCanBeReached(slot)) SubscriptOutOfRange();
  MotionGoSlot(static_cast<std::int16_t>(slot));
}

std::string GetNames(std::int16_t index) { return SlotName(index); }

void LetNames(std::int16_t index, const std::string& name) {
  std::string& slotName = SlotName(index);
  // The name is checked only after the index, and stored only after both checks pass. A refused
  // name therefore leaves the old one in place.
  if (!common::IsStorableSetting(name))
    throw ClientError(kErrInvalidArgument, wheel().build->typeLibrary,
                      "Invalid procedure call or argument: a filter name has at most " +
                          std::to_string(common::kMaxSettingLength) + " bytes and no line breaks");
  slotName = name;
}

// Always 0, and LetFocusOffsets stores nothing.
std::int32_t GetFocusOffsets(std::int16_t) { return 0; }

void LetFocusOffsets(std::int16_t, std::int32_t) {}

void SetupDialog() { RunCalibration(); }

void ObjectCreated() {
  using orvelix::mlruntime::RuntimeSupport;
  // Each new object first takes the runtime's current language, then counts itself.
  common::MlSetLanguage(RuntimeSupport::CurrentLanguageID(), RuntimeSupport::CurrentLanguageName());
  wheel().clientCount.objectCreated();
}

bool ObjectReleased() { return wheel().clientCount.objectReleased(); }

}  // namespace orvelix::filterwheel
