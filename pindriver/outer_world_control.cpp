/*
 * Wraps the library calls on the shared state. OpenOWC starts the hub when it is absent, opens the
 * sub-link, marks the state linked and resends the decided pin states; CloseOWC, and any failed
 * sensor read, clears linked. WritePin offsets the pin index by the port's firstPin.
 */
#include "pindriver/outer_world_control.h"

#include "common/driver/hub_starter.h"
#include "common/tkl_binding.h"
#include "pindriver/pin_driver_state.h"

namespace orvelix::pindriver {
namespace {

using orvelix::common::tklApi;

}  // namespace

std::int32_t OpenOWC() {
  PinDriverState& s = pinDriver();
  // Right after starting the hub the sub-link fails (the port is not open yet); the
  // timer tries again every tick.
  if (tklApi().TKLMainIsPresent() == 0) common::StartHubProgram();
  const std::int32_t result = tklApi().TKLSubOpen(s.port->portIndex, kPinDriverUserCode);
  if (result != 0) return result;
  s.linked = true;
  tklApi().SysGetFWVersion();
  for (int p = 0; p < kPins; ++p) {
    // Undecided pins (kPinUndecided) are skipped; only on and off states are sent.
    if (s.PinState[p] == kPinOn || s.PinState[p] == kPinOff) WritePin(p, s.PinState[p]);
  }
  return result;
}

void CloseOWC() {
  PinDriverState& s = pinDriver();
  if (!s.linked) return;
  tklApi().TKLSubClose();
  s.linked = false;
}

Readings ReadTemperatures() {
  Readings readings;
  std::int32_t value = 0;
  if (tklApi().ReadCalibIntTempSensor(&value) != 0) {
    CloseOWC();
    return readings;
  }
  readings.internal = value;
  if (tklApi().ReadCalibExtTempSensor(&value) != 0) {
    CloseOWC();
    return readings;
  }
  readings.external = value;
  return readings;
}

void WritePin(int pin, std::int16_t state) {
  const PortSetting& port = *pinDriver().port;
  // Pin index 2 on a port whose firstPin is 8 writes output 10.
  tklApi().WriteDigital(port.portIndex, pin + port.firstPin, state);
}

std::int32_t HubLanguage() { return tklApi().TKLGetLanguage(); }

}  // namespace orvelix::pindriver
