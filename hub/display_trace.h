// What the hub's windows show, as it changes, for a person or a test watching a hub
// that runs offscreen (common/display_trace.h). On with
//   QT_LOGGING_RULES="orvelix.hub.display.info=true"
// one line per change on standard error: "orvelix.hub.display: ConectadoText CONNECTED".
#pragma once
#include <QLoggingCategory>
#include <QString>

class QLabel;

namespace orvelix::hub {

Q_DECLARE_LOGGING_CATEGORY(lcHubDisplay)

// Sets the label's text when it differs and traces the change under its object name.
void ShowText(QLabel* label, const QString& text);

}  // namespace orvelix::hub
