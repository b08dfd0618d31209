// Renders the hub's windows offscreen into PNG files, as a user sees them:
//   orvelix-hub-screenshots FOLDER
// hub-connected-en.png and hub-connected-es.png: the hub window connected to the
// simulator, a focuser on the MAIN port; hub-log.png: the log window during an upgrade;
// hub-icon.png: the window icon.
// The hub runs in this process, in a private user state; ORVELIX_BIN names the folder
// of orvelix-sim.
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QLabel>
#include <cstdio>
#include <cstdlib>

#include "common/program.h"
#include "common/tkl_binding.h"
#include "hub/artwork.h"
#include "hub/frm_hand_box.h"
#include "hub/frm_log.h"
#include "hub/hub_settings.h"
#include "hub/hub_state.h"
#include "hub/inicio.h"
#include "platform/registry.h"
#include "testing/sim_process.h"
#include "testing/testing.h"

namespace {

using namespace orvelix::hub;

bool save(QWidget& window, const QString& path) {
  window.adjustSize();
  QCoreApplication::processEvents();
  const bool saved = window.grab().save(path);
  std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
  return saved;
}

// The hub window in `language` ("9", "3082") as `file`, once it shows `connectedText`.
bool renderHub(const QString& file, const char* language, const QString& connectedText) {
  orvelix::platform::Registry().setValue(orvelix::platform::Hive::CurrentUser,
                                         std::string("Software\\Brindell\\Orvelix\\") + kHubSection, "Language",
                                         language);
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
  const bool saved = connected && save(window, file);
  orvelix::common::tklApi().SetUserOfPort(kMainPort, 0);
  ReleaseHub();
  return saved;
}

bool renderLog(const QString& folder) {
  frmLog log;
  log.Clear();
  log.SetTitle(QStringLiteral("Firmware upgrade log"));
  log.AddLine(QStringLiteral("Starting firmware upgrade"));
  log.SetBold(true);
  log.AddLine(QStringLiteral("Selected file: "));
  log.AddToLine(QStringLiteral("/home/observer/firmware/orvelix_1_0_6.bin"));
  log.AddLine(QStringLiteral("Switching controller to bootloader mode"));
  log.AddLine(QStringLiteral("Waiting for reconnection"));
  log.AddLine(QStringLiteral("Now in Bootloader mode"));
  log.AddLine(QStringLiteral("Starting firwmare upload. Please wait!"));
  log.SetBold(true);
  log.AddLine(QStringLiteral("1536 blocks to go (100%)"));
  log.UpdateLine(QStringLiteral("742 blocks to go (48%)"));
  log.show();
  const bool saved = save(log, folder + QStringLiteral("/hub-log.png"));
  log.hide();
  return saved;
}

bool renderIcon(const QString& folder) {
  const QString path = folder + QStringLiteral("/hub-icon.png");
  const bool saved = HubIcon().pixmap(64, 64).save(path);
  std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvelix-hub-screenshots FOLDER\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("ORVELIX_PROMPTS", "auto", 1);
  orvelix::testing::ScopedUserState state;
  QApplication app(argc, argv);
  orvelix::common::SetProgramProfile({QStringLiteral("Orvelix"), "Orvelix", orvelix::common::kHubErrorReport});
  // Absolute: the hub makes its own folder the current one.
  const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();

  orvelix::testing::SimProcess sim;
  if (!sim.ok()) {
    std::fprintf(stderr, "the simulator did not start (ORVELIX_BIN: %s)\n", std::getenv("ORVELIX_BIN"));
    return 1;
  }
  const bool ok = renderHub(folder + "/hub-connected-en.png", "9", QStringLiteral("CONNECTED")) &&
                  renderHub(folder + "/hub-connected-es.png", "3082", QStringLiteral("CONECTADO")) && renderLog(folder) &&
                  renderIcon(folder);
  return ok ? 0 : 1;
}
