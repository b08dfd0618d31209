#include "common/driver/web_logos.h"

#include <QLinearGradient>
#include <QPainter>

namespace orvelix::common {
namespace {

constexpr QSize kLogoSize(58, 22);

QPixmap blankLogo(qreal devicePixelRatio) {
  QPixmap pixmap(kLogoSize * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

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

}  // namespace orvelix::common
