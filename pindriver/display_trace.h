// What the pin-by-pin driver's hand box shows, as it changes; off by default, on with
//   QT_LOGGING_RULES="orvelix.pindriver.display.info=true"
// one line per change on standard error: "orvelix.pindriver.display: txtDelta 8ºC".
#pragma once
#include <QLoggingCategory>
#include <QString>

class QLabel;

namespace orvelix::pindriver {

Q_DECLARE_LOGGING_CATEGORY(lcPinDriverDisplay)

void ShowText(QLabel* label, const QString& text);

}  // namespace orvelix::pindriver
