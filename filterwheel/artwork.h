// The filter wheel driver's window icon, drawn in code: a wheel with five filters.
#pragma once
#include <QIcon>

namespace orvelix::filterwheel {

QIcon FilterWheelIcon();

}  // namespace orvelix::filterwheel
