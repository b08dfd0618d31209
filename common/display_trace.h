// What a program's windows show, as it changes, for a person or a test watching a
// program that runs offscreen. Each program has its own logging category, off by
// default; switched on (QT_LOGGING_RULES="orvelix.hub.display.info=true"), every change
// is one line on standard error: "orvelix.hub.display: ConectadoText CONNECTED".
#pragma once
#include <QLoggingCategory>
#include <QString>

class QLabel;

namespace orvelix::common {

// Sets the label's text when it differs (timers refresh the same texts several times a
// second) and traces the change under the label's object name.
void ShowTracedText(const QLoggingCategory& category, QLabel* label, const QString& text);

}  // namespace orvelix::common
