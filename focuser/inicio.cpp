#include "focuser/inicio.h"

#include <QTimer>
#include <algorithm>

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
#include "focuser/frm_hand_box.h"
#include "focuser/frm_setup.h"
#include "focuser/frm_temp_comp_profile.h"
#include "focuser/outer_world_control.h"
#include "focuser/profile_store.h"
#include "focuser/settings.h"
#include "focuser/temp_comp.h"
#include "runtime/clientobj/client_error.h"

namespace orvelix::focuser {
namespace {

using namespace orvelix::common;

constexpr char kVersion[] = ORVELIX_VERSION;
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
    SetTopMost(s.handBox.get(), s.AlwaysOnTop);
    s.handBox->show();
    if (restartTimer_) s.handBox->timer()->start();
  }

 private:
  bool restartTimer_;
};

}  // namespace

double TemperatureInUse() {
  const FocuserState& s = focuser();
  return s.ExtProbeInUse ? s.extTemperature : s.intTemperature;
}

bool StartDriver() {
  FocuserState& s = focuser();
  SetProgramProfile({QStringLiteral("Orvelix"), ThisBuild().progId, kFocuserErrorReport});
  MlInit();
  s.startedByHand = !StartedByClient();

  s.libHandle = LoadTklLibrary();
  if (s.libHandle < 0) return false;
  Log(QStringLiteral("ASCOM: arranca main"));
  s.starting = true;

  if (RegisterWithAscom("Focuser", ThisBuild().progId, ThisBuild().description, RegistrationTexts()) !=
      AscomRegistration::Registered) {
    FreeLib(s.libHandle);
    s.libHandle = -1;
    return false;
  }
  s.handBox = std::make_unique<frmHandBox>();
  // The hub's language before any other window shows a text.
  s.driverLanguage = GetDriverLanguage();
  if (s.driverLanguage != MlCurrentLanguage()) s.handBox->ChangeLanguage(s.driverLanguage);
  s.termination = std::make_unique<TerminationRequests>([] {
    if (focuser().handBox) focuser().handBox->close();
  });

  if (DriverSetting("RegVer") != kVersion) SaveDriverSetting("RegVer", kVersion);
  OpenOWC();
  s.profileWindow = std::make_unique<frmTempCompProfile>();
  s.profileWindow->Form_Load();
  s.setupDialog = std::make_unique<frmSetup>();

  s.AlwaysOnTop = ToBoolean(DriverSetting("AlwaysOnTop"), false);
  SetTopMost(s.handBox.get(), s.AlwaysOnTop);
  s.handBox->move(WindowCorner("Left"), WindowCorner("Top"));

  WithoutClient(ApplyPositionAndDisplay);
  s.handBox->ShowLastMove(s.lastMoveWasInc);
  s.handBox->TempComp(s.TempCompActive);
  s.handBox->RefreshEnableState();
  ShowFirstWindow(s.handBox.get(), !s.startedByHand);

  s.handBox->timer()->start();
  s.starting = false;
  s.innerMark = s.outerMark = -1;
  s.running = true;
  Log(QStringLiteral("ASCOM: fin main"));
  return true;
}

void ShutdownDriver() {
  FocuserState& s = focuser();
  if (!s.running) return;
  WithoutClient([&s] {
    if (s.isMoving) FocuserHalt();
  });
  s.closing = true;
  s.setupDialog->reject();
  s.profileWindow->done(QDialog::Rejected);  // saves the points, the settings and the profile list
  s.trafficWindow = nullptr;
  s.running = false;

  Log(QStringLiteral("ASCOM: arranca shutdown"));
  CloseOWC();
  s.handBox->timer()->stop();
  SavePosition();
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
    OpenOWC();
    if (!s.linked) {
      window.ShowNoConnection();
      return;
    }
  }
  ReadFocuserState();
  if (!s.linked) {
    window.ShowNoConnection();
    return;
  }
  s.temperature = TemperatureInUse();
  window.ShowLastMove(s.lastMoveWasInc);
  window.Position(s.currentPosition);
  window.temp(s.temperature);
  if (s.TempCompActive) CompensationStep();
}

void ApplyPositionAndDisplay() {
  FocuserState& s = focuser();
  if (s.isMoving) FocuserHalt();
  s.currentPosition = std::min(std::max(s.currentPosition, s.MinStep), s.MaxStep);
  SetFocuserPosition(s.currentPosition);
  s.temperature = TemperatureInUse();
  if (frmHandBox* window = s.handBox.get()) {
    window->ShowSensor(s.ExtProbeInUse);
    window->temp(s.temperature);
    window->Position(s.currentPosition);
    window->ShowProfileName(ProfileNameOf(s.profileKey));
  }
  SendStepperConfig();
}

void RunSetupDialog() {
  FocuserState& s = focuser();
  if (!s.running) return;
  s.handBox->timer()->stop();
  const HandBoxBack back(true);
  s.handBox->hide();
  SetTopMost(s.setupDialog.get(), true);
  s.setupDialog->exec();
  if (!s.running || !s.setupDialog->result()) return;
  ApplyPositionAndDisplay();
  SaveSettings();
}

void RunProfileWindow() {
  FocuserState& s = focuser();
  if (!s.running) return;
  {
    const HandBoxBack back(false);
    s.handBox->hide();
    SetTopMost(s.profileWindow.get(), true);
    s.profileWindow->exec();
  }
  if (s.running) WithoutClient(ApplyPositionAndDisplay);
}

void WithoutClient(const std::function<void()>& routine) {
  try {
    routine();
  } catch (const clientobj::ClientError& error) {
    showPrompt({QString::fromStdString(error.source()), QString::fromStdString(error.description()),
                PromptIcon::Critical});
  }
}

}  // namespace orvelix::focuser
