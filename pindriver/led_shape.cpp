/*
 * Draws a fixed 16-by-16 antialiased disc in the fill colour with a darker outline; setFill
 * repaints only when the colour changes.
 */
#include "pindriver/led_shape.h"

#include <QPainter>

namespace orvelix::pindriver {

LedShape::LedShape(QWidget* parent) : QWidget(parent) { setFixedSize(sizeHint()); }

void LedShape::setFill(const QColor& colour) {
  if (colour == fill_) return;
  fill_ = colour;
  update();
}

void LedShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(fill_.darker(170), 1.2));
  p.setBrush(fill_);
  p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
}

}  // namespace orvelix::pindriver
