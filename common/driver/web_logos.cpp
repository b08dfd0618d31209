/*
 * Draws logos in code into transparent pixmaps scaled by the device pixel ratio. There are two
 * fixed-size badges, each a rounded rectangle with a bold centred word, and an emblem of any size
 * with stars, a planet and a ring. Each function paints into its own pixmap with antialiasing and
 * returns it. Only the badge size and the word helper are shared between them.
 */
#include "common/driver/web_logos.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace orvelix::common {
namespace {

// Logical size of both badges; the pixel size is this times the device pixel ratio.
constexpr QSize kLogoSize(58, 22);

QPixmap blankLogo(qreal devicePixelRatio) {
  // At ratio 2 the pixmap holds 116 by 44 pixels but still reports 58 by 22 logical units to the
  // painter.
  QPixmap pixmap(kLogoSize * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// Leaves the painter with this 12-pixel bold font and this pen for anything drawn afterwards.
void drawWord(QPainter& p, const QRectF& area, const QString& word, const QColor& colour, bool italic) {
  QFont font = p.font();
  font.setPixelSize(12);
  font.setBold(true);
  font.setItalic(italic);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(area, Qt::AlignCenter, word);
}

}  // namespace

QPixmap AscomLogo(qreal devicePixelRatio) {
  QPixmap pixmap = blankLogo(devicePixelRatio);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset places the one-pixel border on whole pixels, so it does not blur across
  // two pixels.
  const QRectF r(0.5, 0.5, kLogoSize.width() - 1.0, kLogoSize.height() - 1.0);
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, QColor(0x2f, 0x6d, 0xb5));
  fill.setColorAt(1, QColor(0x17, 0x3f, 0x75));
  p.setPen(QPen(QColor(0x10, 0x2c, 0x52), 1));
  p.setBrush(fill);
  p.drawRoundedRect(r, 4, 4);
  drawWord(p, r, QStringLiteral("ASCOM"), Qt::white, false);
  return pixmap;
}

QPixmap MakerLogo(qreal devicePixelRatio) {
  QPixmap pixmap = blankLogo(devicePixelRatio);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(0.5, 0.5, kLogoSize.width() - 1.0, kLogoSize.height() - 1.0);
  p.setPen(QPen(QColor(0x8a, 0x4b, 0x12), 1));
  p.setBrush(QColor(0xf6, 0xe7, 0xd2));
  p.drawRoundedRect(r, 4, 4);
  drawWord(p, r, QStringLiteral("Brindell"), QColor(0x8a, 0x4b, 0x12), true);
  return pixmap;
}

QPixmap MakerEmblem(QSize size, qreal devicePixelRatio) {
  QPixmap logo(size * devicePixelRatio);
  logo.setDevicePixelRatio(devicePixelRatio);
  logo.fill(Qt::transparent);
  QPainter p(&logo);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(0, 0, size.width(), size.height());
  // All geometry is in units of a 48-unit square fitted to the shorter side. For a 96 by 64 size,
  // the unit is 64/48, about 1.33.
  const qreal unit = qMin(r.width(), r.height()) / 48.0;

  QLinearGradient sky(r.topLeft(), r.bottomRight());
  sky.setColorAt(0, QColor(0x24, 0x3b, 0x6b));
  sky.setColorAt(1, QColor(0x0d, 0x16, 0x2b));
  p.setPen(Qt::NoPen);
  p.setBrush(sky);
  p.drawRoundedRect(r, 8 * unit, 8 * unit);

  // A few stars behind the planet.
  p.setBrush(QColor(0xe8, 0xee, 0xf6));
  // Star positions are given in units and scaled by multiplying by unit.
  for (const QPointF star : {QPointF(9, 10), QPointF(38, 8), QPointF(40, 36), QPointF(7, 37)})
    p.drawEllipse(star * unit, 1.1 * unit, 1.1 * unit);

  // The planet sits two units above the centre, which leaves room for the word at the bottom.
  const QPointF centre = r.center() + QPointF(0, -2 * unit);
  const qreal radius = 11 * unit;
  QLinearGradient body(centre - QPointF(radius, radius), centre + QPointF(radius, radius));
  body.setColorAt(0, QColor(0xf2, 0xb7, 0x4a));
  body.setColorAt(1, QColor(0xb8, 0x64, 0x1d));
  p.setBrush(body);
  p.drawEllipse(centre, radius, radius);
  // The ring passes in front of the planet's lower half.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0xe8, 0xee, 0xf6), 2 * unit));
  // save and restore keep the translation and rotation to the ring, so the word is drawn upright.
  p.save();
  p.translate(centre);
  p.rotate(-18);
  QPainterPath front;
  // The ring's ellipse is 38 by 10 units around the planet's centre; the arc from 180 through 360
  // degrees is its lower half, drawn over the planet.
  front.arcMoveTo(QRectF(-19 * unit, -5 * unit, 38 * unit, 10 * unit), 180);
  front.arcTo(QRectF(-19 * unit, -5 * unit, 38 * unit, 10 * unit), 180, 180);
  p.drawPath(front);
  p.restore();

  QFont font = p.font();
  // The font is 7 units but never under 5 pixels. At 24 by 24 the unit is 0.5, 7 units rounds to
  // 4, and so 5 is used.
  font.setPixelSize(qMax(5, qRound(7 * unit)));
  font.setBold(true);
  font.setStretch(QFont::SemiCondensed);
  p.setFont(font);
  p.setPen(QColor(0xe8, 0xee, 0xf6));
  // The text box starts 11 units above the bottom and is 9 units tall, which leaves 2 units of
  // margin below.
  p.drawText(QRectF(r.left(), r.bottom() - 11 * unit, r.width(), 9 * unit), Qt::AlignCenter,
             QStringLiteral("BRINDELL"));
  return logo;
}

}  // namespace orvelix::common
