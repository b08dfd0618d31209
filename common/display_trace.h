// What a program's windows show, as it changes, for a person or a test watching a
// program that runs offscreen. Each program traces under its own logging category,
// off by default and switched on with QT_LOGGING_RULES ("orvelix.hub.display.info=true"):
// one line per change on standard error, "orvelix.hub.display: ConectadoText CONNECTED".
#pragma once
#include <QLoggingCategory>
#include <QString>

class QLabel;

namespace orvelix::common {

// Sets the label's text when it differs (timers refresh the same texts again and again)
// and traces the change under the label's object name.
void ShowTracedText(const QLoggingCategory& category, QLabel* label, const QString& text);

}  // namespace orvelix::common
