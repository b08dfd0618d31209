/*
 * Formats a temperature for display: one decimal with the user's decimal sign, or "N.A." below
 * kNoTemperatureBelow, meaning no reading.
 */
#include "focuser/temperature_text.h"

#include "common/locale_number.h"
#include "focuser/focuser_state.h"

namespace orvelix::focuser {

QString TemperatureText(double temperature) {
  if (temperature < kNoTemperatureBelow) return QStringLiteral("N.A.");
  return QString::number(temperature, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(common::decimalSign()));
}

}  // namespace orvelix::focuser
