#include "hub/display_trace.h"

#include <QLabel>

namespace orvelix::hub {

Q_LOGGING_CATEGORY(lcHubDisplay, "orvelix.hub.display", QtWarningMsg)

void ShowText(QLabel* label, const QString& text) {
  if (label->text() == text) return;
  label->setText(text);
  qCInfo(lcHubDisplay).noquote() << label->objectName() << text;
}

}  // namespace orvelix::hub
