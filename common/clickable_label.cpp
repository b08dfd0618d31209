/*
 * A label with a pointing-hand cursor that calls its handler on a left-button release.
 */
#include "common/clickable_label.h"

#include <QMouseEvent>

namespace orvelix::common {

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // A release outside the label's rectangle, or with no handler set, does nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && handler_) handler_();
}

}  // namespace orvelix::common
