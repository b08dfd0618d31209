// Renders the filter wheel driver's windows offscreen into PNG files, as a user sees them:
//   orvelix-filterwheel-screenshots FOLDER
// filterwheel-handbox-en.png and filterwheel-handbox-es.png: the hand box linked to the
// simulator through the hub, the wheel at slot 2; filterwheel-calibration.png: the
// calibration window with five slots taught. The driver runs in this process, in a
// private user state; ORVELIX_BIN names the folder of orvelix-sim and orvelix.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "common/tkl_binding.h"
#include "filterwheel/filter_wheel_state.h"
#include "filterwheel/frm_calibration.h"
#include "filterwheel/frm_hand_box.h"
#include "filterwheel/inicio.h"
#include "platform/registry.h"
#include "testing/hub/hub_process.h"
#include "testing/qt/screenshot.h"
#include "testing/sim_process.h"
#include "testing/testing.h"

namespace {

using orvelix::testing::SaveScreenshot;
using namespace orvelix::filterwheel;

void store(const std::string& name, const std::string& value) {
  orvelix::platform::Registry().setValue(orvelix::platform::Hive::CurrentUser,
                                         std::string("Software\\Brindell\\Orvelix\\") + kMainBuild.progId, name, value);
}

QString shown(const char* label) { return wheel().handBox->findChild<QLabel*>(QLatin1String(label))->text(); }

bool renderHandBox(const QString& folder, const char* language, const char* connected) {
  const bool ready = QTest::qWaitFor(
      [&] { return shown("ConectadoText") == QLatin1String(connected) && shown("txtCurPos") == QLatin1String("2"); },
      20000);
  return ready && SaveScreenshot(*wheel().handBox, folder + QStringLiteral("/filterwheel-handbox-%1.png").arg(language));
}

bool renderCalibration(const QString& folder) {
  bool saved = false;
  QTimer::singleShot(0, [&] {
    frmCalibration& window = *wheel().calibration;
    saved = QTest::qWaitFor(
                [&] { return window.findChild<QLineEdit*>(QStringLiteral("txtCurPos"))->text() == "25300"; }, 5000) &&
            SaveScreenshot(window, folder + QStringLiteral("/filterwheel-calibration.png"));
    window.reject();
  });
  RunCalibration();
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<QString> chosen = orvelix::testing::ScreenshotFolder(argc, argv);
  if (!chosen) return 2;
  const QString folder = *chosen;
  orvelix::testing::ScopedUserState state;
  QApplication app(argc, argv);

  for (int i = 0; i < 5; ++i) store("SlotPos" + std::to_string(i), std::to_string(25000 + 300 * i));
  store("Position", "25300");
  store("CurrentSlot", "2");
  orvelix::testing::SimProcess sim;
  orvelix::testing::HubProcess hub;
  if (!sim.ok() || !hub.waitUntilConnected()) {
    std::fprintf(stderr, "the simulator or the hub did not start (ORVELIX_BIN: %s)\n", std::getenv("ORVELIX_BIN"));
    return 1;
  }
  wheel().build = &kMainBuild;
  if (!StartDriver()) return 1;
  bool ok = renderHandBox(folder, "en", "CONNECTED");
  orvelix::common::tklApi().TKLSetLanguage(3082);
  ok = ok && renderHandBox(folder, "es", "CONECTADO");
  orvelix::common::tklApi().TKLSetLanguage(9);
  ok = ok && QTest::qWaitFor([] { return shown("ConectadoText") == QLatin1String("CONNECTED"); }, 20000) &&
       renderCalibration(folder);
  ReleaseFilterWheel();
  return ok ? 0 : 1;
}
