// The hub program from start to end: what main() hands over to.
#pragma once

class QApplication;

namespace orvelix::hub {

// Starts the hub, runs it until its window is unloaded (closed, or a termination
// request), and returns the exit status: 0, or 1 when the library is missing.
int RunHub(QApplication& app);

}  // namespace orvelix::hub
