// What the hand box shows, as it changes, for a person or a test watching a driver that
// runs offscreen (common/display_trace.h). On with
//   QT_LOGGING_RULES="orvelix.filterwheel.display.info=true"
// one line per change on standard error: "orvelix.filterwheel.display: txtCurPos 3".
#pragma once
#include <QLoggingCategory>
#include <QString>

class QLabel;

namespace orvelix::filterwheel {

Q_DECLARE_LOGGING_CATEGORY(lcFilterWheelDisplay)

void ShowText(QLabel* label, const QString& text);

}  // namespace orvelix::filterwheel
