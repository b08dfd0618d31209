/*
 * Sends each diagnostic line to the library's traza and, as debug output, to a category that shows
 * nothing unless debug is enabled.
 */
#include "focuser/driver_log.h"

#include <QLoggingCategory>

#include "common/tkl_binding.h"

namespace orvelix::focuser {
namespace {

Q_LOGGING_CATEGORY(lcFocuserLog, "orvelix.focuser.log", QtInfoMsg)

}  // namespace

void Log(const QString& line) {
  common::tklApi().traza(line.toUtf8().constData());
  qCDebug(lcFocuserLog).noquote() << line;
}

}  // namespace orvelix::focuser
