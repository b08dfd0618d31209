// A temperature as the focuser's windows show it: one decimal in the user's number
// format, "N.A." for no reading (a sensor that is missing).
#pragma once
#include <QString>

namespace orvelix::focuser {

QString TemperatureText(double temperature);

}  // namespace orvelix::focuser
