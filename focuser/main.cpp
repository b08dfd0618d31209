// focuser (MAIN port) and dexlon (EXP port): the focuser driver, one program per port.
#include <QApplication>

#include "common/display_platform.h"
#include "common/runtime_folder.h"
#include "common/driver/driver_program.h"
#include "focuser/build_variant.h"
#include "focuser/focuser_class.h"
#include "focuser/focuser_state.h"
#include "focuser/inicio.h"

int main(int argc, char** argv) {
  orvelix::common::UsePrivateRuntimeFolder();
  orvelix::common::UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  // Only the hand box's unload ends the program (a client may hold it while it is hidden).
  app.setQuitOnLastWindowClosed(false);
  using namespace orvelix::focuser;
  const int status = orvelix::common::RunDriverProgram({ThisBuild().progId, StartDriver, FocuserClass});
  ReleaseFocuser();  // the windows go while the application still exists
  return status;
}
