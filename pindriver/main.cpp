// tapperly (ORVELIX_PORT 0, the MAIN port) and soltrane (1, the EXP port): the
// pin-by-pin driver.
#include <QApplication>

#include "common/display_platform.h"
#include "common/runtime_folder.h"
#include "pindriver/pin_driver_program.h"

int main(int argc, char** argv) {
  orvelix::common::UsePrivateRuntimeFolder();
  orvelix::common::UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  return orvelix::pindriver::RunPinDriver(orvelix::pindriver::PortSettingFor(ORVELIX_PORT));
}
