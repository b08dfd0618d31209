// carrowin (ORVELIX_PORT 0, the MAIN port) and fennimar (1, the EXP port): the filter
// wheel driver.
#include <QApplication>

#include "common/display_platform.h"
#include "common/runtime_folder.h"
#include "filterwheel/filter_wheel_program.h"

int main(int argc, char** argv) {
  orvelix::common::UsePrivateRuntimeFolder();
  orvelix::common::UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  return orvelix::filterwheel::RunFilterWheel(app, orvelix::filterwheel::PortBuildFor(ORVELIX_PORT));
}
