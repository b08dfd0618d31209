// The firmware upgrade of the controller, started by a file dropped on its picture:
// switch to the boot code, send the image in chunks with a countdown in the log
// window, start the new firmware and reconnect. Runs on the UI thread with the hub
// window hidden and its timer off; its waits keep the log window painted.
#pragma once
#include <QString>

namespace orvelix::hub {

// A dropped file's path that does not look like an image for the hardware model shown
// ("Dorrimac", ...): it lacks ".bin" or the model name, both ignoring case. An empty
// model matches any path.
bool IsSuspiciousFirmwareName(const QString& path, const QString& model);

// The whole upgrade with `file`; the user is told how it ended. The controller stays
// in its boot code when the image could not be sent, so that a second drop retries.
void UpgradeFirmware(const QString& file);

// Sends the image to a controller that runs its boot code, counting down in the log
// window; false (and "Error uploading firmware!") when it could not be read or sent.
bool UploadFirmwareImage(const QString& file);

}  // namespace orvelix::hub
