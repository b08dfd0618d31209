// carrowin / fennimar: the filter wheel driver for the controller's MAIN or EXP motor
// port, chosen when the program is built (ORVELIX_FILTERWHEEL_EXP).
#include <QApplication>

#include "common/display_platform.h"
#include "common/runtime_folder.h"
#include "filterwheel/filter_wheel_program.h"

int main(int argc, char** argv) {
  orvelix::common::UsePrivateRuntimeFolder();
  orvelix::common::UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
#if ORVELIX_FILTERWHEEL_EXP
  return orvelix::filterwheel::RunFilterWheel(app, orvelix::filterwheel::kExpBuild);
#else
  return orvelix::filterwheel::RunFilterWheel(app, orvelix::filterwheel::kMainBuild);
#endif
}
