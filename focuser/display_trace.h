// What the focuser's windows show, traced for a person or a test watching a driver that
// runs offscreen: QT_LOGGING_RULES="orvelix.focuser.display.info=true" writes one line
// per change on standard error, "orvelix.focuser.display: PositionTF 25000".
#pragma once
#include <QLoggingCategory>
#include <QString>

class QLabel;

namespace orvelix::focuser {

Q_DECLARE_LOGGING_CATEGORY(lcFocuserDisplay)

void ShowText(QLabel* label, const QString& text);

}  // namespace orvelix::focuser
