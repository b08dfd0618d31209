// orvelix: the hub program, which owns the controller's port.
#include <QApplication>

#include "common/display_platform.h"
#include "common/runtime_folder.h"
#include "hub/hub_program.h"

int main(int argc, char** argv) {
  orvelix::common::UsePrivateRuntimeFolder();
  orvelix::common::UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  return orvelix::hub::RunHub(app);
}
