/*
 * Sets a label's text and logs each actual change under the label's object name.
 */
#include "common/display_trace.h"

#include <QLabel>

namespace orvelix::common {

void ShowTracedText(const QLoggingCategory& category, QLabel* label, const QString& text) {
  if (label->text() == text) return;
  label->setText(text);
  qCInfo(category).noquote() << label->objectName() << text;
}

}  // namespace orvelix::common
