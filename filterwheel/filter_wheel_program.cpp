#include "filterwheel/filter_wheel_program.h"

#include <QApplication>

#include "common/driver/driver_program.h"
#include "common/termination_requests.h"
#include "filterwheel/artwork.h"
#include "filterwheel/carrowin_class.h"
#include "filterwheel/filter_wheel_state.h"
#include "filterwheel/frm_hand_box.h"
#include "filterwheel/inicio.h"

namespace orvelix::filterwheel {

int RunFilterWheel(QApplication& app, const PortBuild& build) {
  wheel().build = &build;
  app.setWindowIcon(FilterWheelIcon());
  // Only the hand box's unload ends the driver; the calibration window closing must not.
  app.setQuitOnLastWindowClosed(false);

  bool started = false;
  bool endRequested = false;
  common::TerminationRequests termination([&] {
    // A request while start-up still runs (a box is open) waits for the hand box.
    if (started) wheel().handBox->close();
    else endRequested = true;
  });

  const auto start = [&] {
    if (!StartDriver()) return false;
    QObject::connect(wheel().handBox.get(), &frmHandBox::Unloaded, &app, [] { common::EndDriverProgram(); });
    started = true;
    if (endRequested) wheel().handBox->close();
    return true;
  };
  const int status = common::RunDriverProgram({build.progId, start, CarrowinClass});
  ReleaseFilterWheel();
  return status;
}

}  // namespace orvelix::filterwheel
