/*
 * Defines the display logging category, with warnings on by default, and sends every label text
 * through the shared tracing helper.
 */
#include "filterwheel/display_trace.h"

#include "common/display_trace.h"

namespace orvelix::filterwheel {

Q_LOGGING_CATEGORY(lcFilterWheelDisplay, "orvelix.filterwheel.display", QtWarningMsg)

void ShowText(QLabel* label, const QString& text) { common::ShowTracedText(lcFilterWheelDisplay(), label, text); }

}  // namespace orvelix::filterwheel
