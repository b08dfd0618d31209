#include "hub/hub_program.h"

#include <QApplication>

#include "common/program.h"
#include "common/termination_requests.h"
#include "hub/artwork.h"
#include "hub/frm_hand_box.h"
#include "hub/hub_state.h"
#include "hub/inicio.h"

namespace orvelix::hub {

int RunHub(QApplication& app) {
  using namespace orvelix::common;
  SetProgramProfile({QStringLiteral("Orvelix"), "Orvelix", kHubErrorReport});
  app.setWindowIcon(HubIcon());
  // The hub may live hidden in the notification area; only its own unload ends it.
  app.setQuitOnLastWindowClosed(false);

  bool started = false;
  bool endRequested = false;
  TerminationRequests termination([&] {
    // A request during start-up (while a box is open) waits until the window is up.
    if (started) hub().handBox->close();
    else endRequested = true;
  });

  const StartOutcome outcome = StartHub();
  if (outcome != StartOutcome::Running) {
    ReleaseHub();
    return outcome == StartOutcome::LibraryMissing ? 1 : 0;
  }
  QObject::connect(hub().handBox.get(), &frmHandBox::Unloaded, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  started = true;
  if (endRequested) hub().handBox->close();
  const int status = app.exec();
  ReleaseHub();
  return status;
}

}  // namespace orvelix::hub
