// Temperature readings: raw readings averaged per process, and the calibration
// whose parameters the hub sets for every process through the shared record.
#include "tkl/commands.h"
#include "tkl/exchange.h"
#include "tkl/shared.h"
#include "tkl/temperature_window.h"
#include "tkl/tkl.h"

namespace {

using orvelix::platform::loadDouble;
using orvelix::platform::storeDouble;

struct Calibration {
  double* c1;
  double* c2;
  double* f;
};

// Each process keeps its own windows for as long as it has the library loaded.
tkl::TemperatureWindow gIntWindow;
tkl::TemperatureWindow gExtWindow;

// !read temps <sensor>#  ->  !read temps <sensor>:<raw reading>#
int32_t readAveraged(const char* command, tkl::TemperatureWindow& window, int32_t* value) {
  char frame[tkl::kFrameSize];
  int32_t raw = 0;
  if (tkl::RunWithOutput(tkl::FormatCommand(frame, sizeof frame, "%s", command), &raw) != 0)
    return -1;
  const int32_t average = window.add(raw);
  if (value != nullptr) *value = average;
  return 0;
}

int32_t readCalibrated(int32_t (*readRaw)(int32_t*), const Calibration& params, int32_t* value) {
  int32_t average = 0;
  const int32_t result = readRaw(&average);
  if (result != 0) return result;
  if (value != nullptr)
    *value = tkl::CalibrateTemperature(average, loadDouble(*params.c1), loadDouble(*params.c2),
                                       loadDouble(*params.f));
  return 0;
}

Calibration internalParams() {
  auto& s = tkl::Shared();
  return {&s.intSensorC1, &s.intSensorC2, &s.intSensorF};
}

Calibration externalParams() {
  auto& s = tkl::Shared();
  return {&s.extSensorC1, &s.extSensorC2, &s.extSensorF};
}

int32_t storeParams(const Calibration& params, double c1, double c2, double f) {
  storeDouble(*params.c1, c1);
  storeDouble(*params.c2, c2);
  storeDouble(*params.f, f);
  return 0;
}

}  // namespace

int32_t ReadIntTempSensor(int32_t* value) { return readAveraged("READ TEMPS 0", gIntWindow, value); }

int32_t ReadExtTempSensor(int32_t* value) { return readAveraged("READ TEMPS 1", gExtWindow, value); }

int32_t ReadCalibIntTempSensor(int32_t* value) {
  return readCalibrated(ReadIntTempSensor, internalParams(), value);
}

int32_t ReadCalibExtTempSensor(int32_t* value) {
  return readCalibrated(ReadExtTempSensor, externalParams(), value);
}

int32_t SetIntTempSensorParams(double c1, double c2, double f) {
  return storeParams(internalParams(), c1, c2, f);
}

int32_t SetExtTempSensorParams(double c1, double c2, double f) {
  return storeParams(externalParams(), c1, c2, f);
}
