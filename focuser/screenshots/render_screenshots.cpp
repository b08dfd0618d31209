// Renders the focuser's windows offscreen into PNG files, as a user sees them:
//   orvelix-focuser-screenshots FOLDER
// focuser-handbox-en.png and focuser-handbox-es.png: the hand box of the MAIN build
// linked to the simulator, a night profile active; focuser-profiles.png: the profile
// window with that profile's points; focuser-setup.png: the setup dialog;
// focuser-about.png and focuser-traffic.png: the about window and the traffic window
// after a client's calls. The driver runs in this process, in a private user state,
// beside a hub process; ORVELIX_BIN names the folder of orvelix and orvelix-sim.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "common/tkl_binding.h"
#include "focuser/ascom_focuser.h"
#include "focuser/build_variant.h"
#include "focuser/focuser_state.h"
#include "focuser/frm_about.h"
#include "focuser/frm_hand_box.h"
#include "focuser/frm_setup.h"
#include "focuser/frm_show.h"
#include "focuser/frm_temp_comp_profile.h"
#include "focuser/inicio.h"
#include "platform/registry.h"
#include "testing/hub/hub_process.h"
#include "testing/qt/screenshot.h"
#include "testing/sim_process.h"
#include "testing/testing.h"

namespace {

using orvelix::testing::SaveScreenshot;
using orvelix::testing::ScreenshotSize;
using namespace orvelix::focuser;

void store(const std::string& name, const std::string& value, const std::string& profile = "") {
  orvelix::platform::Registry().setValue(
      orvelix::platform::Hive::CurrentUser,
      std::string("Software\\Brindell\\Orvelix\\") + ThisBuild().progId + (profile.empty() ? "" : "\\" + profile), name,
      value);
}

void storeNightProfile() {
  store("TempCompProfiles", "2");
  store("TCP1", "Refractor");
  store("TCP2", "Night C11");
  store("TCPSelected", "1");
  const char* points[] = {"Temp: 4.5 Focus: 26350", "Temp: 8 Focus: 26010", "Temp: 11.5 Focus: 25640",
                          "Temp: 15 Focus: 25310", "Temp: 18.5 Focus: 24980"};
  store("TCPCount", std::to_string(std::size(points)), "TCP:Night C11");
  for (std::size_t n = 0; n < std::size(points); ++n) store("Point:" + std::to_string(n + 1), points[n], "TCP:Night C11");
  store("Position", "24870", "TCP:Night C11");
  store("LastMoveWasInc", "0", "TCP:Night C11");
}

// The setup dialog as RunSetupDialog fills it, closed with Cancel.
bool renderSetup(const QString& folder) {
  bool saved = false;
  QTimer::singleShot(0, [&] {
    frmSetup& dialog = *focuser().setupDialog;
    saved = QTest::qWaitFor([&] { return dialog.isVisible(); }, 5000) &&
            SaveScreenshot(dialog, folder + QStringLiteral("/focuser-setup.png"));
    dialog.reject();
  });
  RunSetupDialog();
  return saved;
}

// A client's calls as the traffic window lists them: a move, its IsMoving polls, and
// what the client reads after it.
bool renderAboutAndTraffic(const QString& folder) {
  ShowAboutWindow();
  frmAbout& about = *focuser().aboutWindow;
  const bool aboutSaved = SaveScreenshot(about, folder + QStringLiteral("/focuser-about.png"));
  about.findChild<QPushButton*>(QStringLiteral("cmdTraffic"))->click();
  about.close();
  namespace ascom = orvelix::focuser::ascom;
  ascom::GetLink();
  ascom::MaxStep();
  ascom::Position();
  ascom::Move(25100);
  while (ascom::IsMoving()) QTest::qWait(500);
  ascom::Position();
  ascom::Temperature();
  ascom::GetTempComp();
  frmShow& traffic = *focuser().callSpy;
  traffic.resize(traffic.width(), 300);
  return aboutSaved && SaveScreenshot(traffic, folder + QStringLiteral("/focuser-traffic.png"), ScreenshotSize::AsItIs);
}

// The hub's language reaches the driver at its next tick.
bool renderHandBox(const QString& folder, std::int32_t language, const char* suffix, const QString& sensorText) {
  if (!StartDriver()) return false;
  orvelix::common::tklApi().TKLSetLanguage(language);
  frmHandBox& window = *focuser().handBox;
  const bool linked = QTest::qWaitFor(
      [&] {
        return focuser().linked && window.findChild<QLabel*>(QStringLiteral("TempTF"))->text() != "0.0" &&
               window.findChild<QLabel*>(QStringLiteral("lbWhichProbe"))->text() == sensorText;
      },
      20000);
  const bool saved = linked && SaveScreenshot(window, folder + QStringLiteral("/focuser-handbox-%1.png").arg(suffix));
  bool profiles = true;
  if (language == 9) {
    frmTempCompProfile& profileWindow = *focuser().profileWindow;
    profileWindow.findChild<QListWidget*>(QStringLiteral("ListEntries"))->setCurrentRow(2);
    profileWindow.show();
    profiles = SaveScreenshot(profileWindow, folder + QStringLiteral("/focuser-profiles.png"));
    profileWindow.hide();
    profiles = profiles && renderSetup(folder) && renderAboutAndTraffic(folder);
  }
  ReleaseFocuser();
  return saved && profiles;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<QString> chosen = orvelix::testing::ScreenshotFolder(argc, argv);
  if (!chosen) return 2;
  const QString folder = *chosen;
  orvelix::testing::ScopedUserState state;
  QApplication app(argc, argv);

  orvelix::testing::SimProcess sim({"--temp-int", "493"});  // 16.8 degrees
  orvelix::testing::HubProcess hub;
  if (!sim.ok() || !hub.waitUntilConnected()) {
    std::fprintf(stderr, "the simulator or the hub did not start (ORVELIX_BIN: %s)\n", std::getenv("ORVELIX_BIN"));
    return 1;
  }
  storeNightProfile();
  const bool ok = renderHandBox(folder, 9, "en", QStringLiteral("Internal sensor in use")) &&
                  renderHandBox(folder, 3082, "es", QStringLiteral("Sensor interno en uso"));
  return ok ? 0 : 1;
}
