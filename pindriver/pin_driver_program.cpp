/*
 * Sets the program's profile and icon and turns off quitting on the last window, then runs the
 * driver program with a start callback. That callback links the hand box's Unloaded signal to the
 * program's end. After RunDriverProgram returns, the shared state is released.
 */
#include "pindriver/pin_driver_program.h"

#include <QApplication>

#include "common/driver/driver_program.h"
#include "common/driver/web_logos.h"
#include "common/program.h"
#include "common/termination_requests.h"
#include "pindriver/frm_hand_box.h"
#include "pindriver/inicio.h"
#include "pindriver/pin_driver_state.h"
#include "pindriver/tapperly_class.h"

namespace orvelix::pindriver {

int RunPinDriver(const PortSetting& port) {
  using namespace orvelix::common;
  SetProgramProfile({QStringLiteral("Orvelix Tapperly"), port.typeLibrary, kPinDriverErrorReport});
  QApplication::setWindowIcon(QIcon(MakerEmblem(QSize(64, 64))));
  // Only the hand box's unload ends the program, not a message box closing last.
  QApplication::setQuitOnLastWindowClosed(false);

  bool started = false;
  bool endRequested = false;
  // Before start-up finishes there is no hand box to close, so the request is remembered and
  // carried out once start succeeds.
  TerminationRequests termination([&] {
    if (started) UnloadHandBox();
    else endRequested = true;
  });

  auto start = [&] {
    if (StartPinDriver(port) != StartOutcome::Running) return false;
    QObject::connect(pinDriver().handBox.get(), &frmHandBox::Unloaded, [] { EndDriverProgram(); });
    started = true;
    if (endRequested) UnloadHandBox();
    return true;
  };
  const int status = RunDriverProgram({port.progId, start, [&port] { return TapperlyClass(port); }});
  ReleasePinDriver();
  return status;
}

}  // namespace orvelix::pindriver
