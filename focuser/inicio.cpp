/*
 * Starts and stops the focuser driver and runs its periodic tick, all on the shared FocuserState
 * from focuser(). StartDriver loads the library, registers with ASCOM, creates the hand box,
 * profile window and setup dialog, applies the stored position and starts the hand box timer,
 * setting running last. ShutdownDriver, guarded by running, halts, closes the other windows so
 * they save, stops the timer, saves the position and window corner, and frees the library last.
 * The dialog runners and HandBoxBack check running to do nothing after shutdown, and WithoutClient
 * turns a ClientError from timer or window work into a prompt.
 */
#include "focuser/inicio.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

#include "common/brin_utils.h"
#include "common/driver/ascom_registration.h"
#include "common/driver/driver_program.h"
#include "common/first_window.h"
#include "common/ml_string_module.h"
#include "common/program.h"
#include "common/prompt.h"
#include "common/termination_requests.h"
#include "common/tkl_binding.h"
#include "common/windows_api.h"
#include "focuser/build_variant.h"
#include "focuser/driver_log.h"
#include "focuser/focuser_state.h"
#include "focuser/frm_about.h"
#include "focuser/frm_hand_box.h"
#include "focuser/frm_setup.h"
#include "focuser/frm_show.h"
#include "focuser/frm_temp_comp_profile.h"
#include "focuser/outer_world_control.h"
#include "focuser/profile_store.h"
#include "focuser/settings.h"
#include "focuser/temp_comp.h"
#include "runtime/clientobj/client_error.h"

namespace orvelix::focuser {
namespace {

using namespace orvelix::common;

// Stored as RegVer and rewritten only when it differs.
constexpr char kVersion[] = ORVELIX_VERSION;
// Pixels, the fallback for a Left or Top setting.
constexpr int kDefaultWindowCorner = 100;

AscomRegistrationTexts RegistrationTexts() {
  AscomRegistrationTexts texts;
  texts.title = MlString(126, QStringLiteral("Attention!"));
  texts.installPlatform = MlString(124, QStringLiteral("You need to install the ASCOM platform for this software to run")) +
                          QLatin1Char('\n') +
                          MlString(125, QStringLiteral("Please download it from the ASCOM web site and relaunch Orvelix"));
  texts.needRights = MlString(127, QStringLiteral("Sorry you have to be an administrator (and run")) + QLatin1Char('\n') +
                     MlString(128, QStringLiteral("this program with admin rights, if using Vista)")) + QLatin1Char('\n') +
                     MlString(129, QStringLiteral("Please relaunch it with admin rights"));
  return texts;
}

// Left and Top in pixels; a negative one goes back to 100 and is stored so.
int WindowCorner(const char* name) {
  // A setting that does not give a number falls back through ToLong's second argument.
  const std::int32_t value = ToLong(DriverSetting(name), kDefaultWindowCorner);
  if (value >= 0) return value;
  SaveDriverSetting(name, std::to_string(kDefaultWindowCorner));
  return kDefaultWindowCorner;
}

// Brings the hand box back after a modal window, also when what follows the window
// raises an error for the client.
class HandBoxBack {
 public:
  explicit HandBoxBack(bool restartTimer) : restartTimer_(restartTimer) {}
  ~HandBoxBack() {
    FocuserState& s = focuser();
    if (!s.running) return;  // shut down while the window was open
    // Reapplies topmost, since the dialog was made topmost while the hand box was hidden.
    SetTopMost(s.handBox.get(), s.AlwaysOnTop);
    s.handBox->show();
    // Only RunSetupDialog stops the timer, so only it asks for the restart.
    if (restartTimer_) s.handBox->timer()->start();
  }

 private:
  bool restartTimer_;
};

// The motor's power: 0..1024 on the wire, percent in the dialog, rounded halves to even.
std::int32_t PercentOfPower(std::int32_t power) { return static_cast<std::int32_t>(std::nearbyint(power * 100.0 / 1024)); }
// Example: 50 % gives 512 and 512 gives back 50; 33 % gives 337.92, rounded to 338, which gives
// back 33.
std::int32_t PowerOfPercent(std::int32_t percent) {
  return static_cast<std::int32_t>(std::nearbyint(percent * 1024.0 / 100));
}

// Loads every dialog field from the state, with the powers shown as percent.
void FillSetupDialog(frmSetup& dialog) {
  const FocuserState& s = focuser();
  dialog.setMaxStep(s.MaxStep);
  dialog.setMinStep(s.MinStep);
  dialog.setStepSize(s.StepSize);
  dialog.setAlwaysOnTop(s.AlwaysOnTop);
  dialog.setIntTempValue(s.intTemperature);
  dialog.setExtTempValue(s.extTemperature);
  dialog.setUseExternalProbe(s.ExtProbeInUse);
  dialog.setMotorModel(s.Model);
  dialog.setHalfstep(s.Halfstep != 0);
  dialog.setMaxDuty(PercentOfPower(s.MaxDuty));
  dialog.setStoppedDuty(PercentOfPower(s.StoppedDuty));
  dialog.setMoveRate(s.MoveRate);
  dialog.setCheckEvery(s.TCCheckEvery);
  dialog.setMinDelta(s.TCMinDelta);
  dialog.setTCAbsolute(s.TCAbsolute);
  dialog.setStepMode(s.StepMode);
}

// After OK. Reading the fields runs their checks again: a power typed beyond 100 % or a
// negative rate has not necessarily left its field.
void TakeSetupDialog(frmSetup& dialog) {
  FocuserState& s = focuser();
  s.MaxStep = dialog.MaxStep();
  s.MinStep = dialog.MinStep();
  // Limits typed the wrong way round are swapped: Max 100 and Min 5000 become Min 100 and Max
  // 5000, so the clamps get MinStep <= MaxStep.
  if (s.MaxStep < s.MinStep) std::swap(s.MaxStep, s.MinStep);
  s.StepSize = dialog.StepSize();
  s.AlwaysOnTop = dialog.AlwaysOnTop();
  // AlwaysOnTop is saved here; the other values reach storage through SaveSettings after this
  // returns.
  SaveDriverSetting("AlwaysOnTop", s.AlwaysOnTop ? "1" : "0");
  s.ExtProbeInUse = dialog.UseExternalProbe();
  s.Model = dialog.motorModel();
  s.Halfstep = dialog.halfstep() ? 1 : 0;
  s.MaxDuty = PowerOfPercent(dialog.MaxDuty());
  s.StoppedDuty = PowerOfPercent(dialog.StoppedDuty());
  s.MoveRate = dialog.MoveRate();
  s.TCMinDelta = dialog.MinDelta();
  s.TCCheckEvery = dialog.CheckEvery();
  s.TCAbsolute = dialog.TCAbsolute();
  s.StepMode = dialog.StepMode();
}

}  // namespace

double TemperatureInUse() {
  const FocuserState& s = focuser();
  return s.ExtProbeInUse ? s.extTemperature : s.intTemperature;
}

bool StartDriver() {
  FocuserState& s = focuser();
  SetProgramProfile({QStringLiteral("Orvelix"), ThisBuild().progId, kFocuserErrorReport});
  MlInit();
  // Passed to ShowFirstWindow below, which gets whether a client started the program.
  s.startedByHand = !StartedByClient();

  s.libHandle = LoadTklLibrary();
  // A negative handle means the library did not load.
  if (s.libHandle < 0) return false;
  Log(QStringLiteral("ASCOM: arranca main"));
  s.starting = true;

  if (RegisterWithAscom("Focuser", ThisBuild().progId, ThisBuild().description, RegistrationTexts()) !=
      AscomRegistration::Registered) {
    // Freed on this failure path so the library is not left loaded.
    FreeLib(s.libHandle);
    s.libHandle = -1;
    return false;
  }
  s.handBox = std::make_unique<frmHandBox>();
  // The hub's language before any other window shows a text.
  s.driverLanguage = GetDriverLanguage();
  if (s.driverLanguage != MlCurrentLanguage()) s.handBox->ChangeLanguage(s.driverLanguage);
  // A termination request closes the hand box if one exists.
  s.termination = std::make_unique<TerminationRequests>([] {
    if (focuser().handBox) focuser().handBox->close();
  });

  // Written only when the stored version differs, avoiding a write at each start.
  if (DriverSetting("RegVer") != kVersion) SaveDriverSetting("RegVer", kVersion);
  OpenOWC();
  // The profile window loads before the settings are applied below, since Form_Load makes the
  // stored profile active.
  s.profileWindow = std::make_unique<frmTempCompProfile>();
  s.profileWindow->Form_Load();
  s.setupDialog = std::make_unique<frmSetup>();

  s.AlwaysOnTop = ToBoolean(DriverSetting("AlwaysOnTop"), false);
  SetTopMost(s.handBox.get(), s.AlwaysOnTop);
  s.handBox->move(WindowCorner("Left"), WindowCorner("Top"));

  // Halts, clamps and sets the position and sends the motor settings of the profile just loaded.
  WithoutClient(ApplyPositionAndDisplay);
  s.handBox->ShowLastMove(s.lastMoveWasInc);
  s.handBox->TempComp(s.TempCompActive);
  s.handBox->RefreshEnableState();
  ShowFirstWindow(s.handBox.get(), !s.startedByHand);

  s.handBox->timer()->start();
  s.starting = false;
  s.innerMark = s.outerMark = -1;
  // Set only after everything exists; ShutdownDriver and the dialog runners check it.
  s.running = true;
  Log(QStringLiteral("ASCOM: fin main"));
  return true;
}

void ShutdownDriver() {
  FocuserState& s = focuser();
  // Later calls return here, as running is cleared below.
  if (!s.running) return;
  WithoutClient([&s] {
    if (s.isMoving) FocuserHalt();
  });
  s.closing = true;
  // reject ends an open setup exec without a result, so its values are not taken.
  s.setupDialog->reject();
  s.profileWindow->done(QDialog::Rejected);  // saves the points, the settings and the profile list
  if (s.callSpy) s.callSpy->close();  // no traffic from here on
  if (s.aboutWindow) s.aboutWindow->close();
  // Cleared before the rest so HandBoxBack and the dialog runners do nothing more.
  s.running = false;

  Log(QStringLiteral("ASCOM: arranca shutdown"));
  CloseOWC();
  s.handBox->timer()->stop();
  SavePosition();
  // The corner saved here is what WindowCorner reads back at the next start.
  const QPoint corner = s.handBox->pos();
  SaveDriverSetting("Left", std::to_string(corner.x()));
  SaveDriverSetting("Top", std::to_string(corner.y()));
  Log(QStringLiteral("ASCOM: fin shutdown"));
  // Last: the settings above are written through the library.
  FreeLib(s.libHandle);
  s.libHandle = -1;
  EndDriverProgram();
}

void TimerTick() {
  FocuserState& s = focuser();
  frmHandBox& window = *s.handBox;
  const std::int16_t language = GetDriverLanguage();
  // Compared with the code taken last, not with the language it gave: an unknown code
  // gives English and would otherwise switch again at every tick.
  if (language != s.driverLanguage) {
    s.driverLanguage = language;
    window.ChangeLanguage(language);
    WithoutClient(ApplyPositionAndDisplay);
  }
  CloseWhenHubGone();
  if (!s.linked) {
    // Retries linking on each tick while unlinked, showing no connection until it succeeds.
    OpenOWC();
    if (!s.linked) {
      window.ShowNoConnection();
      return;
    }
  }
  // ReadFocuserState can leave the link down, so linked is checked again after it.
  ReadFocuserState();
  if (!s.linked) {
    window.ShowNoConnection();
    return;
  }
  s.temperature = TemperatureInUse();
  window.ShowLastMove(s.lastMoveWasInc);
  window.Position(s.currentPosition);
  window.temp(s.temperature);
  // Runs after s.temperature has been updated on this tick.
  if (s.TempCompActive) CompensationStep();
}

void ApplyPositionAndDisplay() {
  FocuserState& s = focuser();
  // Halted first because SetFocuserPosition redefines the controller's counter.
  if (s.isMoving) FocuserHalt();
  // Clamps into [MinStep, MaxStep]: position 12000 with MaxStep 10000 becomes 10000.
  s.currentPosition = std::min(std::max(s.currentPosition, s.MinStep), s.MaxStep);
  SetFocuserPosition(s.currentPosition);
  s.temperature = TemperatureInUse();
  // The display part is skipped when there is no hand box.
  if (frmHandBox* window = s.handBox.get()) {
    window->ShowSensor(s.ExtProbeInUse);
    window->temp(s.temperature);
    window->Position(s.currentPosition);
    window->ShowProfileName(ProfileNameOf(s.profileKey));
    window->ShowStepInc(s.ButtonStepInc);
  }
  SendStepperConfig();
}

void RunSetupDialog() {
  FocuserState& s = focuser();
  if (!s.running) return;
  // Stopped for the dialog and restarted by HandBoxBack(true) on every way out.
  s.handBox->timer()->stop();
  const HandBoxBack back(true);
  frmSetup& dialog = *s.setupDialog;
  dialog.EnableMotorFields(false);
  FillSetupDialog(dialog);
  s.handBox->hide();
  SetTopMost(&dialog, true);
  dialog.exec();
  // Nothing is taken when shutdown came during exec or the dialog was cancelled.
  if (!s.running || !dialog.result()) return;
  TakeSetupDialog(dialog);
  // Not wrapped in WithoutClient, so a ClientError from applying reaches the caller.
  ApplyPositionAndDisplay();
  SaveSettings();
}

void RunProfileWindow() {
  FocuserState& s = focuser();
  if (!s.running) return;
  {
    // Scoped so the hand box is back before ApplyPositionAndDisplay runs; the timer was not
    // stopped, so it is not restarted.
    const HandBoxBack back(false);
    s.handBox->hide();
    SetTopMost(s.profileWindow.get(), true);
    s.profileWindow->exec();
  }
  // Applied again because the window may have switched the active profile.
  if (s.running) WithoutClient(ApplyPositionAndDisplay);
}

void WithoutClient(const std::function<void()>& routine) {
  // Only ClientError is caught; any other exception passes through.
  try {
    routine();
  } catch (const clientobj::ClientError& error) {
    showPrompt({QString::fromStdString(error.source()), QString::fromStdString(error.description()),
                PromptIcon::Critical});
  }
}

}  // namespace orvelix::focuser
