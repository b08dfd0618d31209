/*
 * Reads a motor's state from the simulator's "state" answer and maps a physical step position to
 * the slot whose index mark lies there. simMotor cuts the port's object out of the answer so that
 * the flat-key readers find that motor's keys rather than another's. SimWheel describes a wheel
 * with one mark per slot and a second mark for slot 1.
 */
#include "testing/sim_wheel.h"

#include <cstdlib>

#include "testing/sim_json.h"
#include "testing/sim_process.h"

namespace orvelix::testing {
namespace {

std::int64_t floorMod(std::int64_t a, std::int64_t m) {
  // C++ % keeps the sign of a, so -30 % 600 is -30, and adding m gives 570.
  const std::int64_t r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace

std::optional<SimMotor> simMotor(SimProcess& sim, int port) {
  // The search includes the comma after the port number, so port 1 does not match "port":10.
  const std::string state = sim.control("state");
  // The motors are listed in port order; each object starts with its "port" key.
  const std::size_t at = state.find("\"port\":" + std::to_string(port) + ",");
  if (at == std::string::npos) return std::nullopt;
  // The object ends at its first '}', so it must hold no nested object; with no '}' the rest of
  // the answer is taken.
  const std::string motor = state.substr(at, state.find('}', at) - at);
  const auto position = jsonNumber(motor, "position"), target = jsonNumber(motor, "target");
  const auto physical = jsonNumber(motor, "physical"), speed = jsonNumber(motor, "speed");
  const auto moving = jsonFlag(motor, "moving");
  if (!position || !target || !physical || !speed || !moving) return std::nullopt;
  return SimMotor{static_cast<std::int32_t>(*position), static_cast<std::int32_t>(*target), *moving, *physical,
                  static_cast<std::int32_t>(*speed)};
}

std::vector<std::string> SimWheel::args() const {
  return {"--wheel-slots",  std::to_string(slotCount),     "--wheel-steps-per-slot", std::to_string(stepsPerSlot),
          "--mark-width",   std::to_string(markWidth), "--double-mark-gap",      std::to_string(doubleMarkGap)};
}

int SimWheel::slotAt(std::int64_t physical) const {
  const std::int64_t turn = std::int64_t{slotCount} * stepsPerSlot;
  const std::int64_t at = floorMod(physical, turn);
  // Measures around the circle to the mark's centre: with turn 600 and markWidth 8, a mark at 0
  // has centre 4, and position 598 is 594 away one way, 6 the other, so it counts.
  auto near = [&](std::int64_t markStart) {
    const std::int64_t centre = floorMod(markStart + markWidth / 2, turn);
    const std::int64_t distance = std::llabs(at - centre);
    return std::min(distance, turn - distance) <= markWidth;
  };
  for (int slot = 1; slot <= slotCount; ++slot) {
    // Slot k's mark lies k-1 slots below zero: with 5 slots of 300 steps, slot 2 starts at -300
    // mod 1500, which is 1200.
    const std::int64_t start = floorMod(-std::int64_t{slot - 1} * stepsPerSlot, turn);
    // Slots are tried in order, so where marks overlap the lower slot wins.
    if (near(start) || (slot == 1 && near(start + doubleMarkGap))) return slot;
  }
  return 0;
}

}  // namespace orvelix::testing
