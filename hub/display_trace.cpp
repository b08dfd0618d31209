/*
 * Defines the hub display category, with info off by default, and sends ShowText through the
 * shared tracer.
 */
#include "hub/display_trace.h"

#include "common/display_trace.h"

namespace orvelix::hub {

Q_LOGGING_CATEGORY(lcHubDisplay, "orvelix.hub.display", QtWarningMsg)

void ShowText(QLabel* label, const QString& text) { common::ShowTracedText(lcHubDisplay(), label, text); }

}  // namespace orvelix::hub
