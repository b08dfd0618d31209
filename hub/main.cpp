// orvelix: the hub program, which owns the controller's port.
#include <QApplication>

#include "hub/hub_program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return orvelix::hub::RunHub(app);
}
