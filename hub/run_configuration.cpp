// RunConfiguration of Inicio: the configuration dialog's run, from filling it to
// storing what it gives.
#include <QTimer>

#include "common/brin_utils.h"
#include "common/prompt.h"
#include "common/windows_api.h"
#include "hub/frm_config.h"
#include "hub/frm_hand_box.h"
#include "hub/frm_log.h"
#include "hub/hub_settings.h"
#include "hub/hub_state.h"
#include "hub/inicio.h"
#include "hub/outer_world_control.h"

namespace orvelix::hub {
namespace {

using namespace orvelix::common;

std::string FlagText(bool set) { return set ? "1" : "0"; }

ConfigChecks StoredChecks() {
  ConfigChecks checks;
  checks.autoStart = HubFlag("AutoStart");
  checks.runMinimized = HubFlag("RunMinimized");
  for (std::size_t i = 0; i < kUtilityPorts; ++i) {
    checks.autoLaunch[i] = HubFlag(kUtilitySettings[i].launch);
    checks.launchMinimized[i] = HubFlag(kUtilitySettings[i].minimized);
  }
  return checks;
}

// The calibration as it was before the run, kept on the value stack meanwhile.
void PushCalibration() {
  const HubState& h = hub();
  for (const CalibrationSetting& setting : kCalibrationSettings) PushValue(h.*setting.field);
}
void PopCalibration(bool restore) {
  HubState& h = hub();
  for (auto setting = kCalibrationSettings.rbegin(); setting != kCalibrationSettings.rend(); ++setting) {
    const double kept = PopValue();
    if (restore) h.*setting->field = kept;
  }
}

void SaveConfiguration(const frmConfig& dialog) {
  HubState& h = hub();
  for (const CalibrationSetting& setting : kCalibrationSettings)
    SaveHubSetting(setting.name, DoubleToText(h.*setting.field));
  ShareCalibration();
  PopCalibration(false);

  const ConfigChecks checks = dialog.checks();
  bool autoStart = checks.autoStart;
  if (!autoStart) {
    RemoveHubFromStartup();
  } else if (!AddHubToStartup()) {
    // Stored as it is, so that the next run does not show a start that will not happen.
    autoStart = false;
    askPrompt({QStringLiteral("Sorry"), QStringLiteral("The hub could not be added to the start-up list!"),
               PromptIcon::Exclamation});
  }
  SaveHubSetting("AutoStart", FlagText(autoStart));
  SaveHubSetting("RunMinimized", FlagText(checks.runMinimized));

  // A port without a selection (no list, or none of its entries chosen) keeps its program.
  const auto programs = dialog.selectedPrograms();
  for (std::size_t i = 0; i < kUtilityPorts; ++i) {
    if (!programs[i]) continue;
    h.utilProgram[i] = *programs[i];
    SaveHubSetting(kUtilitySettings[i].program, h.utilProgram[i]);
  }
  for (std::size_t i = 0; i < kUtilityPorts; ++i) {
    SaveHubSetting(kUtilitySettings[i].launch, FlagText(checks.autoLaunch[i]));
    SaveHubSetting(kUtilitySettings[i].minimized, FlagText(checks.launchMinimized[i]));
  }
}

}  // namespace

void RunConfiguration() {
  HubState& h = hub();
  if (!h.running) return;
  frmConfig& dialog = *h.configDialog;
  h.configOpen = true;
  dialog.LabelForm();
  dialog.cmdTestInt_Click();
  dialog.cmdTestExt_Click();
  dialog.setChecks(StoredChecks());
  const auto shownSelection = dialog.selection();
  PushCalibration();

  h.handBox->hide();
  h.logWindow->hide();
  SetTopMost(&dialog, true);
  dialog.exec();

  // A hub shut down meanwhile stores nothing either.
  if (dialog.result() && h.running) {
    SaveConfiguration(dialog);
  } else {
    PopCalibration(true);
    dialog.setSelection(shownSelection);
  }
  if (!h.running) return;
  h.configOpen = false;
  SetTopMost(h.handBox.get(), h.hubTopMost);
  h.logWindow->hide();
  h.handBox->show();
  h.handBox->timer()->start();
}

}  // namespace orvelix::hub
