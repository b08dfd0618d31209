// The pin-by-pin driver program from start to end: what main() hands over to.
#pragma once
#include "pindriver/port_setting.h"

namespace orvelix::pindriver {

// Needs the QApplication. Starts the driver for the port, serves its class, runs until
// the hand box is unloaded (closed, the last client gone, a termination request) and
// returns the exit status: 0, or 1 when it could not start.
int RunPinDriver(const PortSetting& port);

}  // namespace orvelix::pindriver
