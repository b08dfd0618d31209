// The driver's diagnostic lines ("ASCOM: OpenOWC", ...): handed to the library's traza,
// which discards them, and to the logging category orvelix.focuser.log, off by default
// (QT_LOGGING_RULES="orvelix.focuser.log.debug=true" shows them on standard error).
#pragma once
#include <QString>

namespace orvelix::focuser {

void Log(const QString& line);

}  // namespace orvelix::focuser
