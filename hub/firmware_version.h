// The controller's version number, five decimal digits: the ten-thousands digit is 1
// while the controller runs its boot code, the thousands digit is the hardware model,
// the last three are the firmware's major, minor and patch. 12123: boot code of a
// "Dorrimac", BL 1.2.3.
#pragma once
#include <QString>
#include <cstdint>

namespace orvelix::hub {

bool AtBootloaderVersion(std::int32_t version);
// "Orvelix", "Dorrimac", "Ventrisk", or "Error" for any other model digit.
QString HardwareModelName(std::int32_t version);
// "1.2.3", or "BL 1.2.3" in the boot code.
QString FirmwareVersionText(std::int32_t version);

}  // namespace orvelix::hub
