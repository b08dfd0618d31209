// What a program's windows show, as it changes, for a person or a test watching a
// program that runs offscreen. Each program has its own logging category, off by
// default ("orvelix.hub.display", "orvelix.focuser.display"); switched on with
//   QT_LOGGING_RULES="orvelix.focuser.display.info=true"
// it writes one line per change on standard error: "orvelix.focuser.display: PositionTF 25000".
#pragma once
#include <QLoggingCategory>
#include <QString>

class QLabel;

namespace orvelix::common {

// Sets the label's text when it differs (timers refresh the same texts four times a
// second) and traces the change under the label's object name.
void ShowTracedText(const QLoggingCategory& category, QLabel* label, const QString& text);

}  // namespace orvelix::common
