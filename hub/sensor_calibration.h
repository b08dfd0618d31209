// The calibration of the controller's two temperature sensors:
//   temperature in ºC = ((reading - C1) * F - C2) / 10
// rounded to the nearest integer (halves to even), and the factory values of the
// LM60 and LM61 sensor types. The hub keeps the values in its state record.
#pragma once
#include <cstdint>
#include <optional>

#include "hub/outer_world_control.h"

namespace orvelix::hub {

struct Calibration {
  double c1 = 0.0;
  double c2 = 0.0;
  double f = 0.0;
};

enum class SensorType { LM60, LM61 };

// LM60: 133.5, 0, 4.88 on either sensor; LM61: 261, 250, 1.8 inside and 84, 250, 1.8
// on the cable (the hub's defaults).
Calibration FactoryCalibration(Sensor sensor, SensorType type);

// The temperature for a raw reading; none when the values give no number that fits 32
// bits (an overflow, not a number): the user is told "Wrong values!".
std::optional<std::int32_t> CalibratedTemperature(std::int32_t raw, const Calibration& calibration);

// The sensor's three values in the hub's state.
Calibration HubCalibration(Sensor sensor);
void SetHubCalibration(Sensor sensor, const Calibration& calibration);

}  // namespace orvelix::hub
