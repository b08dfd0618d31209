/*
 * Shows label texts through the traced-text helper under the pin driver's own logging category.
 */
#include "pindriver/display_trace.h"

#include "common/display_trace.h"

namespace orvelix::pindriver {

Q_LOGGING_CATEGORY(lcPinDriverDisplay, "orvelix.pindriver.display", QtWarningMsg)

void ShowText(QLabel* label, const QString& text) { common::ShowTracedText(lcPinDriverDisplay(), label, text); }

}  // namespace orvelix::pindriver
