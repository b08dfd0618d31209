/*
 * Converts raw sensor readings to whole degrees with three calibration values. It also reads and
 * writes those values field by field in the hub's state record for either sensor.
 */
#include "hub/sensor_calibration.h"

#include <cmath>
#include <limits>

#include "hub/hub_state.h"

namespace orvelix::hub {

Calibration FactoryCalibration(Sensor sensor, SensorType type) {
  if (type == SensorType::LM60) return {133.5, 0.0, 4.88};
  return {sensor == Sensor::Internal ? 261.0 : 84.0, 250.0, 1.8};
}

std::optional<std::int32_t> CalibratedTemperature(std::int32_t raw, const Calibration& calibration) {
  // Example: raw 761 with 261, 250, 1.8 gives ((761 - 261) * 1.8 - 250) / 10 = 65.
  const double value = ((raw - calibration.c1) * calibration.f - calibration.c2) / 10.0;
  // A huge F can overflow the product to infinity, or give NaN; either is refused here.
  if (!std::isfinite(value)) return std::nullopt;
  // The default rounding mode: to nearest, halves to even.
  const double rounded = std::nearbyint(value);
  // Checked before the cast, because converting a double outside the int32 range is undefined
  // behaviour.
  if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(rounded);
}

Calibration HubCalibration(Sensor sensor) {
  const HubState& h = hub();
  return sensor == Sensor::Internal ? Calibration{h.intC1, h.intC2, h.intF} : Calibration{h.extC1, h.extC2, h.extF};
}

void SetHubCalibration(Sensor sensor, const Calibration& calibration) {
  HubState& h = hub();
  if (sensor == Sensor::Internal) {
    h.intC1 = calibration.c1;
    h.intC2 = calibration.c2;
    h.intF = calibration.f;
  } else {
    h.extC1 = calibration.c1;
    h.extC2 = calibration.c2;
    h.extF = calibration.f;
  }
}

}  // namespace orvelix::hub
