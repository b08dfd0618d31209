#include "hub/firmware_version.h"

namespace orvelix::hub {
namespace {

// Division rounded down, and a remainder with the sign of the dividend, as the
// version's digits are defined; C++ division rounds toward zero instead.
std::int32_t floorDiv(std::int32_t a, std::int32_t b) {
  const std::int32_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

bool AtBootloaderVersion(std::int32_t version) { return floorDiv(version, 10000) == 1; }

QString HardwareModelName(std::int32_t version) {
  switch (floorDiv(version, 1000) % 10) {
    case 1: return QStringLiteral("Orvelix");
    case 2: return QStringLiteral("Dorrimac");
    case 3: return QStringLiteral("Ventrisk");
    default: return QStringLiteral("Error");
  }
}

QString FirmwareVersionText(std::int32_t version) {
  const std::int32_t v = version % 1000;
  const QString text = QStringLiteral("%1.%2.%3").arg(floorDiv(v, 100)).arg(floorDiv(v % 100, 10)).arg(v % 10);
  return AtBootloaderVersion(version) ? QStringLiteral("BL ") + text : text;
}

}  // namespace orvelix::hub
