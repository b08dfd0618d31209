// Renders the hub's windows offscreen into PNG files, as a user sees them:
//   orvelix-hub-screenshots FOLDER
// hub-connected-en.png and hub-connected-es.png: the hub window connected to the
// simulator, a focuser on the MAIN port; hub-config.png: the configuration dialog with
// the shipped utility list; hub-log.png: the log window halfway through a real upload
// to the simulator; hub-icon.png: the window icon.
// The hub runs in this process, in a private user state; ORVELIX_BIN names the folder
// of orvelix-sim.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/program.h"
#include "common/tkl_binding.h"
#include "hub/artwork.h"
#include "hub/firmware_upgrade.h"
#include "hub/frm_config.h"
#include "hub/frm_hand_box.h"
#include "hub/frm_log.h"
#include "hub/hub_settings.h"
#include "hub/hub_state.h"
#include "hub/inicio.h"
#include "hub/utility_programs.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "testing/files.h"
#include "testing/qt/screenshot.h"
#include "testing/sim_process.h"
#include "testing/testing.h"

namespace {

using orvelix::testing::SaveScreenshot;
using namespace orvelix::hub;

void setSetting(const std::string& name, const std::string& value) {
  orvelix::platform::Registry().setValue(orvelix::platform::Hive::CurrentUser,
                                         std::string("Software\\Brindell\\Orvelix\\") + kHubSection, name, value);
}

// Starts the hub in English and waits until it is connected to the simulator.
bool startConnected() {
  setSetting("Language", "9");
  return StartHub() == StartOutcome::Running &&
         QTest::qWaitFor([] { return hub().portOpen && !hub().handBox->findChild<QLabel*>("txtHwVer")->text().isEmpty(); },
                         20000);
}

// The hub window in `language` ("9", "3082") as `file`, once it shows `connectedText`.
bool renderHub(const QString& file, const char* language, const QString& connectedText) {
  setSetting("Language", language);
  if (StartHub() != StartOutcome::Running) return false;
  orvelix::common::tklApi().SetUserOfPort(kMainPort, 1);
  frmHandBox& window = *hub().handBox;
  const bool connected = QTest::qWaitFor(
      [&] {
        auto* status = window.findChild<QLabel*>(QStringLiteral("ConectadoText"));
        auto* main = window.findChild<QLabel*>(QStringLiteral("txtMain"));
        return status->text() == connectedText && main->text() != QStringLiteral("Empty") &&
               main->text() != QStringLiteral("Vacío");
      },
      20000);
  const bool saved = connected && SaveScreenshot(window, file);
  orvelix::common::tklApi().SetUserOfPort(kMainPort, 0);
  ReleaseHub();
  return saved;
}

// The configuration as it opens, with the suite's utility list and a program chosen
// to start with the hub on the MAIN port.
bool renderConfig(const QString& folder) {
  const std::string list = orvelix::testing::readFile(orvelix::testing::binPath(kUtilityListName));
  orvelix::testing::writeFile(orvelix::platform::orvelixConfigDir() + "/" + kUtilityListName, list);
  setSetting("MainAutoLaunchPrg", "./focuser");
  setSetting("ExpAutoLaunchPrg", "./fennimar");
  if (!startConnected()) return false;
  frmConfig& dialog = *hub().configDialog;
  bool saved = false;
  QTimer::singleShot(0, &dialog, [&] {
    if (QTest::qWaitFor([&] { return dialog.isVisible(); }, 20000)) {
      dialog.findChild<QCheckBox*>(QStringLiteral("chkUtilAutoLaunch(0)"))->setChecked(true);
      dialog.findChild<QCheckBox*>(QStringLiteral("chkUtilAutoLaunch(1)"))->setChecked(true);
      dialog.findChild<QCheckBox*>(QStringLiteral("chkUtilRunMinimized(1)"))->setChecked(true);
      saved = SaveScreenshot(dialog, folder + QStringLiteral("/hub-config.png"));
    }
    dialog.reject();
  });
  RunConfiguration();
  ReleaseHub();
  return saved;
}

// The log window of a real upgrade, once the countdown has passed half the image.
bool renderLog(const QString& folder, const std::string& root) {
  std::filesystem::create_directories(root + "/firmware");
  const std::string image = root + "/firmware/orvelix_1_0_6.bin";
  orvelix::testing::writeFile(image, orvelix::testing::randomBytes(96 * 1024, 6));
  if (!startConnected()) return false;
  bool saved = false;
  QTimer halfway;
  halfway.setInterval(0);
  QObject::connect(&halfway, &QTimer::timeout, [&] {
    const QString line = hub().logWindow->lblLog(frmLog::kLines - 1)->text();
    const qsizetype open = line.indexOf(u'(');
    if (!line.contains(QLatin1String("blocks to go")) || line.mid(open + 1).section(u'%', 0, 0).toInt() > 50) return;
    halfway.stop();
    saved = SaveScreenshot(*hub().logWindow, folder + QStringLiteral("/hub-log.png"));
  });
  halfway.start();
  hub().handBox->timer()->stop();
  UpgradeFirmware(QString::fromStdString(image));
  ReleaseHub();
  return saved;
}

bool renderIcon(const QString& folder) {
  return orvelix::testing::SavePicture(HubIcon().pixmap(64, 64), folder + QStringLiteral("/hub-icon.png"));
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<QString> chosen = orvelix::testing::ScreenshotFolder(argc, argv);
  if (!chosen) return 2;
  const QString folder = *chosen;
  orvelix::testing::ScopedUserState state;
  QApplication app(argc, argv);
  orvelix::common::SetProgramProfile({QStringLiteral("Orvelix"), "Orvelix", orvelix::common::kHubErrorReport});

  orvelix::testing::SimProcess sim;
  if (!sim.ok()) {
    std::fprintf(stderr, "the simulator did not start (ORVELIX_BIN: %s)\n", std::getenv("ORVELIX_BIN"));
    return 1;
  }
  const bool ok = renderHub(folder + "/hub-connected-en.png", "9", QStringLiteral("CONNECTED")) &&
                  renderHub(folder + "/hub-connected-es.png", "3082", QStringLiteral("CONECTADO")) &&
                  renderConfig(folder) && renderLog(folder, state.root()) && renderIcon(folder);
  return ok ? 0 : 1;
}
