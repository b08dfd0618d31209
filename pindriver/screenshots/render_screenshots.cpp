// Renders the pin-by-pin driver's windows offscreen into PNG files, as a user sees them:
//   orvelix-pindriver-screenshots FOLDER
// pindriver-hand-box-en.png and pindriver-hand-box-es.png: the hand box linked to the
// simulator through the hub, pins in each state; pindriver-setup.png: the setup dialog.
// The driver runs in this process, the simulator and the hub beside it, in a private
// user state; ORVELIX_BIN names the folder of orvelix-sim and orvelix.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/ml_string_module.h"
#include "common/program.h"
#include "pindriver/frm_hand_box.h"
#include "pindriver/frm_setup.h"
#include "pindriver/inicio.h"
#include "pindriver/pin_driver_state.h"
#include "platform/registry.h"
#include "testing/hub/hub_process.h"
#include "testing/qt/screenshot.h"
#include "testing/sim_process.h"
#include "testing/testing.h"

namespace {

using orvelix::testing::SaveScreenshot;
using namespace orvelix::pindriver;

void store(const std::string& section, const std::string& name, const std::string& value) {
  orvelix::platform::Registry().setValue(orvelix::platform::Hive::CurrentUser,
                                         "Software\\Brindell\\Orvelix\\" + section, name, value);
}

// The hub publishes the language; the driver follows it at its next tick.
bool renderHandBox(const QString& folder, const char* language, const char* name) {
  store("Orvelix", "Language", language);
  orvelix::testing::HubProcess hub;
  if (!hub.waitUntilConnected()) return false;
  if (StartPinDriver(kMainPortSetting) != StartOutcome::Running) return false;
  frmHandBox& window = *pinDriver().handBox;
  window.timer()->stop();
  TimerTick();
  TimerTick();
  const bool saved = pinDriver().linked && SaveScreenshot(window, folder + QLatin1String(name));
  ReleasePinDriver();
  return saved;
}

bool renderSetup(const QString& folder) {
  orvelix::common::MlSetLanguage(9, QStringLiteral("English"));
  PinSettings settings;
  settings.DeltaToActivate = {6, 2, 6, 6};
  settings.DeltaToDeActivate = {2, 6, 2, 2};
  settings.SIntOffset = 1;
  frmSetup dialog(settings);
  dialog.show();
  dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->setFocus();
  const bool saved = SaveScreenshot(dialog, folder + QStringLiteral("/pindriver-setup.png"));
  dialog.hide();
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<QString> chosen = orvelix::testing::ScreenshotFolder(argc, argv);
  if (!chosen) return 2;
  const QString folder = *chosen;
  orvelix::testing::ScopedUserState state;
  QApplication app(argc, argv);
  orvelix::common::SetProgramProfile(
      {QStringLiteral("Orvelix Tapperly"), kMainPortSetting.typeLibrary, orvelix::common::kPinDriverErrorReport});

  // Readings in tenths of a degree: 21.5 ºC inside, 28.3 ºC outside, a delta of 7.
  for (const char* sensor : {"Int", "Ext"}) {
    store("Orvelix", std::string(sensor) + "TempSenC1", "0");
    store("Orvelix", std::string(sensor) + "TempSenC2", "0");
    store("Orvelix", std::string(sensor) + "TempSenF", "1");
  }
  orvelix::testing::SimProcess sim({"--temp-int", "215", "--temp-ext", "283"});
  if (!sim.ok()) {
    std::fprintf(stderr, "the simulator did not start (ORVELIX_BIN: %s)\n", std::getenv("ORVELIX_BIN"));
    return 1;
  }
  // Pin 1 a dew heater in Auto (on), pin 2 forced on, pin 3 forced off, pin 4 a fan in
  // Auto that runs only while the outside is barely warmer (off).
  store(kMainPortSetting.typeLibrary, "OperatingMode1", "0");
  store(kMainPortSetting.typeLibrary, "OperatingMode2", "1");
  store(kMainPortSetting.typeLibrary, "DeltaToActivate3", "2");
  store(kMainPortSetting.typeLibrary, "DeltaToDeActivate3", "6");
  const bool ok = renderHandBox(folder, "9", "/pindriver-hand-box-en.png") &&
                  renderHandBox(folder, "3082", "/pindriver-hand-box-es.png") && renderSetup(folder);
  return ok ? 0 : 1;
}
