/*
 * Draws the filter wheel icon as one QIcon holding pictures at five sizes: a dark disc, five
 * coloured filters spaced 72° apart, and a light hub. Every length scales with the side, so each
 * size is the same drawing.
 */
#include "filterwheel/artwork.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace orvelix::filterwheel {
namespace {

QPixmap wheelPicture(int side) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(side / 2.0, side / 2.0);
  const qreal radius = side * 0.46;
  p.setPen(QPen(QColor(0x22, 0x2a, 0x36), side / 32.0));
  p.setBrush(QColor(0x4a, 0x55, 0x66));
  p.drawEllipse(centre, radius, radius);
  const QColor filters[] = {QColor(0xd9, 0x3b, 0x3b), QColor(0x3b, 0xb0, 0x4f), QColor(0x3b, 0x6f, 0xd9),
                            QColor(0xe8, 0xe8, 0xe8), QColor(0x8a, 0x3b, 0xd9)};
  for (int i = 0; i < 5; ++i) {
    // Starts at 90°, so the first filter, the red one, sits at the top.
    const qreal angle = (90 + 72 * i) * M_PI / 180.0;
    // The sine is negated because screen y grows downward. Each filter centre lies 0.58 of the
    // radius out from the middle.
    const QPointF at = centre + QPointF(std::cos(angle), -std::sin(angle)) * radius * 0.58;
    p.setPen(QPen(QColor(0x22, 0x2a, 0x36), side / 48.0));
    p.setBrush(filters[i]);
    p.drawEllipse(at, radius * 0.28, radius * 0.28);
  }
  p.setBrush(QColor(0xc9, 0xcf, 0xd6));
  p.drawEllipse(centre, radius * 0.12, radius * 0.12);
  return pixmap;
}

}  // namespace

QIcon FilterWheelIcon() {
  QIcon icon;
  // Sizes run from 16 to 64 pixels, and Qt picks the nearest one for each use.
  for (int side : {16, 24, 32, 48, 64}) icon.addPixmap(wheelPicture(side));
  return icon;
}

}  // namespace orvelix::filterwheel
