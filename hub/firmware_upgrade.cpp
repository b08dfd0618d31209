#include "hub/firmware_upgrade.h"

#include <QFile>

#include "common/prompt.h"
#include "common/windows_api.h"
#include "hub/frm_hand_box.h"
#include "hub/frm_log.h"
#include "hub/hub_state.h"
#include "hub/outer_world_control.h"

namespace orvelix::hub {
namespace {

using namespace orvelix::common;

// The controller restarts and comes back as a new USB device in this time.
constexpr std::int32_t kRestartWaitMs = 4000;

// Paints the log now: the next step blocks for a while.
void Refresh(frmLog& log) { log.repaint(); }

// Restarts the controller into its boot code; false when the version read after the
// restart does not confirm it. A port that could not be opened again confirms nothing.
bool SwitchToBootCode(frmLog& log) {
  HubState& h = hub();
  log.AddLine(QStringLiteral("Switching controller to bootloader mode"));
  Refresh(log);
  BootFrom(kBootCodeAddress);
  ClosePort();
  log.AddLine(QStringLiteral("Waiting for reconnection"));
  WaitMs(kRestartWaitMs);
  OpenPort();  // atBootloader from the version read now
  if (h.atBootloader) {
    log.AddLine(QStringLiteral("Now in Bootloader mode"));
    return true;
  }
  log.AddLine(QStringLiteral("Failed to switch to bootloader!"));
  askPrompt({QStringLiteral("Error!"), QStringLiteral("Failed to switch to bootloader mode")});
  return false;
}

void StartNewFirmware(frmLog& log) {
  log.AddLine(QStringLiteral("Switching controller to new firmware"));
  Refresh(log);
  BootFrom(kApplicationAddress);
  ClosePort();
  log.AddLine(QStringLiteral("Waiting for reconnection"));
  WaitMs(kRestartWaitMs);
  log.AddLine(QStringLiteral("Done!"));
  askPrompt({QString(), QStringLiteral("Firmware updated!")});
  OpenPort();
}

QString BlocksToGo(std::int32_t remaining, std::int32_t total) {
  const auto percent = static_cast<std::int64_t>(remaining) * 100 / total;
  return QStringLiteral("%1 blocks to go (%2%)").arg(remaining).arg(percent);
}

}  // namespace

bool IsSuspiciousFirmwareName(const QString& path, const QString& model) {
  return !path.contains(QLatin1String(".bin"), Qt::CaseInsensitive) || !path.contains(model, Qt::CaseInsensitive);
}

bool UploadFirmwareImage(const QString& file) {
  frmLog& log = *hub().logWindow;
  log.AddLine(QStringLiteral("Starting firwmare upload. Please wait!"));
  log.SetBold(true);
  const std::int32_t total = OpenFirmwareImage(QFile::encodeName(file).toStdString());
  bool sent = total > 0;  // an image that cannot be read is no upload: nothing may restart it
  if (sent) {
    std::int32_t remaining = total;
    log.AddLine(BlocksToGo(remaining, total));
    // The library's last calls (an empty read, the closing page write) take the count
    // below 0; the line then stays at 0.
    for (;;) {
      --remaining;
      const std::int32_t result = SendFirmwareChunk();
      WaitMs(1);
      if (remaining >= 0) log.UpdateLine(BlocksToGo(remaining, total));
      if (result == 0) break;
      if (result != 1) {
        sent = false;
        break;
      }
      // The next chunk's wait paints the new count.
    }
  }
  if (!sent) {
    askPrompt({QString(), QStringLiteral("Error uploading firmware!")});
    return false;
  }
  log.AddLine(QStringLiteral("Done!"));
  log.SetBold(true);
  return true;
}

void UpgradeFirmware(const QString& file) {
  HubState& h = hub();
  frmLog& log = *h.logWindow;
  h.upgradeRunning = true;
  h.handBox->hide();
  log.Clear();
  log.SetTitle(QStringLiteral("Firmware upgrade log"));
  log.show();
  log.AddLine(QStringLiteral("Starting firmware upgrade"));
  log.SetBold(true);
  if (h.atBootloader) log.AddLine(QStringLiteral("Already in Bootloader mode"));
  log.AddLine(QStringLiteral("Selected file: "));
  log.AddToLine(file);
  if ((h.atBootloader || SwitchToBootCode(log)) && UploadFirmwareImage(file)) StartNewFirmware(log);
  log.hide();
  h.handBox->show();
  h.upgradeRunning = false;
}

}  // namespace orvelix::hub
