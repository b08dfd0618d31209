/*
 * Routes label texts through the shared tracer under the focuser's display category, whose info
 * lines stay off unless they are enabled.
 */
#include "focuser/display_trace.h"

#include "common/display_trace.h"

namespace orvelix::focuser {

Q_LOGGING_CATEGORY(lcFocuserDisplay, "orvelix.focuser.display", QtWarningMsg)

void ShowText(QLabel* label, const QString& text) { common::ShowTracedText(lcFocuserDisplay(), label, text); }

}  // namespace orvelix::focuser
