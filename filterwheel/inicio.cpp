#include "filterwheel/inicio.h"

#include <QEventLoop>
#include <QTimer>

#include "common/driver/ascom_registration.h"
#include "common/ml_string_module.h"
#include "common/program.h"
#include "common/tkl_binding.h"
#include "common/windows_api.h"
#include "filterwheel/filter_wheel_settings.h"
#include "filterwheel/filter_wheel_state.h"
#include "filterwheel/frm_calibration.h"
#include "filterwheel/frm_hand_box.h"
#include "filterwheel/motion_mod.h"
#include "filterwheel/outer_world_control.h"

namespace orvelix::filterwheel {
namespace {

using namespace orvelix::common;

void FreeLibrary() {
  FilterWheelState& w = wheel();
  FreeLib(w.libHandle);
  w.libHandle = -1;
}

// The number of slots is what the calibration taught: up to the last slot with a
// position. With none taught it stays as it was.
void CountTaughtSlots() {
  FilterWheelState& w = wheel();
  for (std::int32_t i = static_cast<std::int32_t>(kSlotEntries) - 1; i >= 0; --i) {
    if (w.SlotPos[i] != kUntaught) {
      w.TotalSlots = i + 1;
      return;
    }
  }
}

}  // namespace

bool StartDriver() {
  FilterWheelState& w = wheel();
  const PortBuild& build = *w.build;
  SetProgramProfile({QStringLiteral("Orvelix"), build.progId, kFilterWheelErrorReport});
  MlInit();
  MlSetLanguage(9, {});
  w.language = 9;
  w.startedByHand = !StartedByClient();

  w.libHandle = LoadTklLibrary();
  if (w.libHandle < 0) return false;
  if (RegisterWithAscom("Carrowin", build.progId, build.description) != AscomRegistration::Registered) {
    FreeLibrary();
    return false;
  }
  w.SlotPos.fill(kUntaught);
  w.handBox = std::make_unique<frmHandBox>();

  ReadSettings();
  w.linked = false;
  w.MaxDuty = 1024;
  w.StoppedDuty = 0;
  w.MoveRate = 5;
  w.target = w.Position;

  OpenOWC();
  MotionStart();
  w.handBox->ShowAtStart();
  w.running = true;
  w.handBox->timer()->start(kIdleTickMs);

  MotionSetMode(w.OperatingMode);
  w.handBox->LabelForm();
  return true;
}

void TimerTick() {
  FilterWheelState& w = wheel();
  if (!w.running) return;
  if (!w.linked) OpenOWC();
  w.handBox->Conectado(w.linked);
  OwcPollPosition();
  w.handBox->Refresh();
  if (w.calibrationOpen && w.calibration) w.calibration->Refresh();
  MotionStep();
}

void RunCalibration() {
  FilterWheelState& w = wheel();
  if (!w.running) return;
  if (w.calibration) {
    // Open already (from the hand box while a client asks, or the other way round):
    // the second caller waits for the same window.
    QEventLoop closed;
    QObject::connect(w.calibration.get(), &QDialog::finished, &closed, &QEventLoop::quit);
    closed.exec();
    return;
  }
  w.calibration = std::make_unique<frmCalibration>();
  w.calibration->exec();
  // The window may be shut with the program while it runs; ShutDown took care of the rest.
  if (!w.running) return;
  w.calibration.release()->deleteLater();  // its own signal may still be on the stack

  w.handBox->LabelForm();
  CountTaughtSlots();
  w.handBox->ShowSlotUnknown();
  w.CurrentSlot = 0;
  MotionGoSlot(1);
  // An hour of teaching is not left to the program's end alone.
  SaveSettings();
}

void ShutDown() {
  FilterWheelState& w = wheel();
  if (!w.running) return;
  w.running = false;
  if (w.calibration) w.calibration->reject();
  if (w.moving) OwcStopAndRead();
  if (w.slotMotion) {
    // Stopped on the way, the wheel stands at its target only if the position says so.
    const bool atTarget = w.OperatingMode == kStepperMode && SlotCanBeReached(w.TargetSlot) &&
                          w.Position == w.SlotPos[w.TargetSlot - 1];
    w.CurrentSlot = atTarget ? w.TargetSlot : 0;
    w.slotMotion = false;
  }
  CloseOWC();
  w.handBox->timer()->stop();
  SaveSettings();
  FreeLibrary();
}

}  // namespace orvelix::filterwheel
