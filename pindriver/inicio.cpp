/*
 * Runs the driver's life on the single PinDriverState. StartPinDriver loads the library, the
 * settings and the hand box, tries one link and starts the timer. Each TimerTick relinks when
 * needed, shows the link, reads the temperatures, decides and writes the pins, and follows the
 * hub's language. RunSetup stops the timer around the modal dialog; EndPinDriver, guarded by
 * running, unlinks, saves the settings and frees the library once.
 */
#include "pindriver/inicio.h"

#include <QTimer>

#include "common/brin_utils.h"
#include "common/ml_string_module.h"
#include "common/tkl_binding.h"
#include "common/windows_api.h"
#include "pindriver/frm_hand_box.h"
#include "pindriver/frm_setup.h"
#include "pindriver/outer_world_control.h"
#include "pindriver/pin_driver_state.h"
#include "pindriver/temperature_math.h"
#include "runtime/mlruntime/runtime_support.h"

namespace orvelix::pindriver {
namespace {

using namespace orvelix::common;

std::string section() { return pinDriver().port->typeLibrary; }

void TakeReadings() {
  PinDriverState& s = pinDriver();
  const Readings readings = ReadTemperatures();
  // A value that could not be read leaves the previous reading in place.
  if (readings.internal) s.internalReading = *readings.internal;
  if (readings.external) s.externalReading = *readings.external;
  const std::int32_t internal = OffsetInternal(s.internalReading, s.settings.SIntOffset);
  s.delta = DeltaDegrees(internal, s.externalReading);
  s.handBox->ShowTemperatures(internal, s.externalReading, s.delta);
}

void SwitchPins() {
  PinDriverState& s = pinDriver();
  for (int p = 0; p < kPins; ++p) {
    const std::int16_t next = DecidePin(s.settings.OperatingMode[p], s.settings.DeltaToActivate[p],
                                        s.settings.DeltaToDeActivate[p], s.delta, s.PinState[p]);
    // Only a change is painted and written; in Auto between the thresholds DecidePin returns the
    // current state, so nothing is sent.
    if (next != s.PinState[p]) {
      s.handBox->PaintIndicator(p, next);
      // Decided while unlinked, the state is sent when the link is back (OpenOWC).
      if (s.linked) WritePin(p, next);
    }
    s.PinState[p] = next;
  }
}

void FollowHubLanguage() {
  PinDriverState& s = pinDriver();
  const std::int32_t language = HubLanguage();
  // Nothing happens while the hub's language is unchanged; on a change the indicators and the
  // caption are repainted so their texts follow it.
  if (language == s.language) return;
  s.language = language;
  s.ml_RuntimeSupport->ChangeLanguage(language, QStringLiteral("What'sup"));
  for (int p = 0; p < kPins; ++p) s.handBox->PaintIndicator(p, s.PinState[p]);
  s.handBox->SetCaption();
}

}  // namespace

StartOutcome StartPinDriver(const PortSetting& port) {
  PinDriverState& s = pinDriver();
  s.port = &port;
  s.language = 9;
  MlInit();
  MlSetLanguage(s.language, MlLanguageName(s.language));
  s.versionText = ORVELIX_VERSION;

  s.libHandle = LoadTklLibrary();
  // A negative handle ends start-up before the runtime support, the settings or the window exist.
  if (s.libHandle < 0) return StartOutcome::LibraryMissing;
  s.ml_RuntimeSupport = std::make_unique<mlruntime::RuntimeSupport>();

  if (GetRegSetting(section(), "", "RegVer", "") != s.versionText)
    SaveRegSetting(section(), "", "RegVer", s.versionText);
  s.settings = LoadPinSettings(section());
  // Every pin starts undecided, so OpenOWC writes none and the first tick's decisions all count as
  // changes.
  s.PinState.fill(kPinUndecided);

  s.linked = false;
  s.handBox = std::make_unique<frmHandBox>();
  // One link attempt before the window is shown; a failure is left to the timer's retries.
  OpenOWC();
  s.handBox->CaptionFrames();
  s.handBox->ShowAtStart();
  s.running = true;
  s.handBox->timer()->start();
  return StartOutcome::Running;
}

void EndPinDriver() {
  PinDriverState& s = pinDriver();
  // A second call, or one after a failed start, does nothing. Rejecting an open setup dialog ends
  // its exec(), and RunSetup then sees running false and returns without restarting the timer.
  if (!s.running) return;
  s.running = false;
  s.handBox->timer()->stop();
  if (s.setupDialog) s.setupDialog->reject();
  CloseOWC();
  SavePinSettings(section(), s.settings);
  FreeLib(s.libHandle);
  s.libHandle = -1;
}

void UnloadHandBox() {
  if (pinDriver().handBox) pinDriver().handBox->close();
}

void TimerTick() {
  PinDriverState& s = pinDriver();
  if (!s.running) return;
  if (!s.linked) OpenOWC();
  s.handBox->Conectado(s.linked);
  // TakeReadings may unlink on a failed read; SwitchPins then still decides but writes nothing.
  if (s.linked) {
    TakeReadings();
    SwitchPins();
  }
  FollowHubLanguage();
}

void RunSetup() {
  PinDriverState& s = pinDriver();
  // The guard stops a second dialog; the timer is stopped so no tick runs inside the dialog's
  // nested event loop.
  if (!s.running || s.setupDialog) return;
  s.handBox->timer()->stop();
  frmSetup dialog(s.settings);
  s.setupDialog = &dialog;
  const bool accepted = dialog.exec() == QDialog::Accepted;
  s.setupDialog = nullptr;
  if (!s.running) return;  // the program ended while the dialog was open
  if (accepted) {
    s.settings = dialog.values();
    // Written at once, so that a crash or a kill before the program's end loses nothing.
    SavePinSettings(section(), s.settings);
  }
  s.handBox->timer()->start();
}

void SetOperatingMode(int pin, std::int16_t mode) {
  PinDriverState& s = pinDriver();
  if (pin < 0 || pin >= kPins || mode < 0 || mode >= kModes) return;
  s.settings.OperatingMode[pin] = mode;
  if (s.handBox) s.handBox->SelectOperatingMode(pin, mode);
}

}  // namespace orvelix::pindriver
