// OuterWorldControl: the driver's only way to the controller and to the library's
// shared record. Windows and client calls go through the module routines (inicio.h,
// client_calls.h), which call these.
#pragma once
#include <cstdint>
#include <optional>

namespace orvelix::pindriver {

// The link procedure: starts the hub when none runs, then borrows its port
// (TKLSubOpen on this program's port, user code 7). Linked, it reads the firmware
// version once (filling the shared cache) and sends again every pin state already
// decided, since a controller that restarted has reset its outputs. TKLSubOpen's result.
std::int32_t OpenOWC();
// Lets the port go (when linked).
void CloseOWC();

struct Readings {
  std::optional<std::int32_t> internal;  // tenths, calibrated; nullopt when not read
  std::optional<std::int32_t> external;
};
// The internal sensor, then the external one. A failed read lets the port go (the
// link is down or the controller did not answer) and skips the external sensor.
Readings ReadTemperatures();

// The pin's output on this program's port; a failed write goes unnoticed until the
// next reading fails.
void WritePin(int pin, std::int16_t state);

// The language the hub publishes.
std::int32_t HubLanguage();

}  // namespace orvelix::pindriver
