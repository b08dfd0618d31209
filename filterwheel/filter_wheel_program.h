// The filter wheel driver program from start to end: what main() hands over to.
#pragma once
#include "filterwheel/port_build.h"

class QApplication;

namespace orvelix::filterwheel {

// Starts the driver for the build's port, serves its client class until the hand box is
// unloaded (closed, the last client gone, or a termination request), and returns the
// exit status: 0, or 1 when the driver could not start.
int RunFilterWheel(QApplication& app, const PortBuild& build);

}  // namespace orvelix::filterwheel
