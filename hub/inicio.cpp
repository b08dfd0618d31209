/*
 * Drives the hub's life on the single HubState from hub(). StartHub loads the library, language,
 * calibration, utility programs and windows in a fixed order. TimerTick then supervises the port
 * while the timer runs, and ShutDownHub undoes start-up once.
 */
#include "hub/inicio.h"

#include <QDir>
#include <QTimer>
#include <string>

#include "common/brin_utils.h"
#include "common/ml_string_module.h"
#include "common/prompt.h"
#include "common/tkl_binding.h"
#include "common/windows_api.h"
#include "hub/frm_config.h"
#include "hub/frm_hand_box.h"
#include "hub/frm_log.h"
#include "hub/hub_settings.h"
#include "hub/hub_state.h"
#include "hub/outer_world_control.h"
#include "hub/utility_programs.h"
#include "platform/process.h"

namespace orvelix::hub {
namespace {

using namespace orvelix::common;

void ReadCalibration() {
  HubState& h = hub();
  for (const CalibrationSetting& setting : kCalibrationSettings)
    h.*setting.field = ToDouble(HubSetting(setting.name), setting.defaultValue);
}

void LaunchUtilityPrograms() {
  HubState& h = hub();
  for (std::size_t port = 0; port < kUtilityPorts; ++port) {
    const UtilitySettings& names = kUtilitySettings[port];
    // The command line is stored for each port whether or not it is launched.
    const std::string& command = h.utilProgram[port] = ToText(HubSetting(names.program), "");
    // The warning is reached only when the launch flag is set and the program fails to start.
    if (!HubFlag(names.launch) || StartUtilityProgram(command, HubFlag(names.minimized))) continue;
    askPrompt({QStringLiteral("Oops!"),
               QStringLiteral("The requested utility program (%1) is missing!").arg(QString::fromStdString(command)),
               PromptIcon::Exclamation});
  }
}

}  // namespace

StartOutcome StartHub() {
  HubState& h = hub();
  h.hubLanguage = 9;
  // The utility list of the configuration is found beside the program.
  QDir::setCurrent(QString::fromStdString(orvelix::platform::ownFolder()));

  h.libHandle = LoadTklLibrary();
  // Nothing else has been set up yet, so nothing needs undoing.
  if (h.libHandle < 0) return StartOutcome::LibraryMissing;
  if (!AnnounceHub()) {
    // The library is freed and the handle reset to -1, so no later step sees it as loaded.
    FreeLib(h.libHandle);
    h.libHandle = -1;
    return StartOutcome::AnotherHubRuns;
  }

  MlInit();
  // The language falls back to 9 both when the setting is missing and when it is not a number.
  h.hubLanguage = ToInteger(HubSetting("Language", "9"), 9);
  MlSetLanguage(h.hubLanguage, MlLanguageName(h.hubLanguage));
  ShareLanguage(h.hubLanguage);

  h.hubTopMost = true;
  // The window is built after the language is set, so its texts load in that language.
  h.handBox = std::make_unique<frmHandBox>();
  h.portOpen = false;

  ReadCalibration();
  // The calibration is read first, so the values shared are the stored ones or their defaults.
  ShareCalibration();
  LaunchUtilityPrograms();

  h.configDialog = std::make_unique<frmConfig>();
  h.logWindow = std::make_unique<frmLog>();
  const bool startMinimized = HubFlag("RunMinimized");

  // The port may fail to open here; the timer retries it on each tick.
  OpenPort();
  h.handBox->ShowSoftwareVersion(QStringLiteral(ORVELIX_VERSION));
  h.handBox->ShowAtStart(startMinimized);
  h.configOpen = false;
  // Set only once everything is loaded; ShutDownHub does nothing while it is false.
  h.running = true;
  h.handBox->timer()->start();
  return StartOutcome::Running;
}

void ShutDownHub() {
  HubState& h = hub();
  // A second call, or a call before start-up finished, returns at once.
  if (!h.running) return;
  h.running = false;
  h.handBox->timer()->stop();
  ClosePort();
  SaveHubSetting("Language", std::to_string(h.hubLanguage));
  // Their objects go when the program ends; a modal run of the dialog returns here.
  h.logWindow->hide();
  h.configDialog->reject();
  HubExits();
  FreeLib(h.libHandle);
  h.libHandle = -1;
}

void TimerTick() {
  HubState& h = hub();
  frmHandBox& window = *h.handBox;
  // One reopen attempt per tick; if it still fails, the window shows "not connected" and the rest
  // of the tick is skipped.
  if (!h.portOpen) {
    OpenPort();
    if (!h.portOpen) {
      window.Conectado(false);
      return;
    }
  }
  window.EnableButtons();
  // While the dialog runs, the port labels, the echo probe and the version are left alone.
  if (h.configOpen) {
    // Nothing else in this tick notices that another program's failed transaction
    // took the link down: the hub would hold a dead port until the dialog closes.
    ClosePortWhenLinkDown();
    return;
  }
  window.LabelButtons();
  if (h.portOpen) {
    CheckLink();
    // The version is shown only once an open has read it; it stays 0 before that.
    if (h.fwVersion != 0) window.ShowFirmwareVersion(h.fwVersion);
  }
  window.Conectado(h.portOpen);
}

}  // namespace orvelix::hub
