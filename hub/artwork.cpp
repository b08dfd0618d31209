/*
 * Paints the hub's pictures with QPainter: a controller box with a name plate, an LED, two round
 * motor sockets, a USB socket and vent slots, plus a set of small icons of the same box. Shared
 * helpers draw the gradient body, the glowing LED and a socket with pins and name. Every size and
 * position is a fraction of the picture's width or height, so the drawing scales with the
 * requested size.
 */
#include "hub/artwork.h"

#include <QLinearGradient>
#include <cmath>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace orvelix::hub {
namespace {

// The palette is shared by both pictures; the body shades from kBodyTop at its top edge down to
// kBodyBottom.
const QColor kBodyTop(0x3b, 0x5b, 0x8c);
const QColor kBodyBottom(0x1d, 0x2f, 0x4d);
const QColor kPanel(0x12, 0x1a, 0x28);
const QColor kMetal(0xc9, 0xcf, 0xd6);
const QColor kLabel(0xe8, 0xee, 0xf6);
const QColor kLed(0x3c, 0xe0, 0x6a);

void drawBody(QPainter& p, const QRectF& r) {
  QLinearGradient body(r.topLeft(), r.bottomLeft());
  body.setColorAt(0, kBodyTop);
  body.setColorAt(1, kBodyBottom);
  // The outline is one hundredth of the body's width thick, and the corners are rounded by 12
  // percent of its height.
  p.setPen(QPen(kBodyBottom.darker(140), r.width() / 100.0));
  p.setBrush(body);
  p.drawRoundedRect(r, r.height() * 0.12, r.height() * 0.12);
  // A highlight along the top edge gives the box its depth.
  p.setPen(QPen(QColor(255, 255, 255, 60), r.height() / 40.0));
  p.drawLine(QPointF(r.left() + r.width() * 0.06, r.top() + r.height() * 0.04),
             QPointF(r.right() - r.width() * 0.06, r.top() + r.height() * 0.04));
}

void drawLed(QPainter& p, QPointF centre, qreal radius) {
  // The glow reaches 2.2 times the radius and fades from partly transparent green to fully
  // transparent. The solid LED is then drawn over its centre.
  QRadialGradient glow(centre, radius * 2.2);
  glow.setColorAt(0, QColor(kLed.red(), kLed.green(), kLed.blue(), 150));
  glow.setColorAt(1, QColor(kLed.red(), kLed.green(), kLed.blue(), 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(centre, radius * 2.2, radius * 2.2);
  p.setBrush(kLed);
  p.drawEllipse(centre, radius, radius);
}

// A round motor socket with its pins and its name under it.
void drawSocket(QPainter& p, QPointF centre, qreal radius, const QString& name) {
  p.setPen(QPen(kMetal.darker(150), radius / 8));
  p.setBrush(kMetal);
  p.drawEllipse(centre, radius, radius);
  p.setBrush(kPanel);
  p.setPen(Qt::NoPen);
  // The dark inner disc at 0.68 of the radius leaves a metal ring around it.
  p.drawEllipse(centre, radius * 0.68, radius * 0.68);
  p.setBrush(kMetal);
  for (int i = 0; i < 5; ++i) {
    // The five pins sit 72 degrees apart, starting at 90 degrees. The sine is negated because
    // screen y grows downward, so the first pin sits at the top.
    const qreal angle = (90 + 72 * i) * M_PI / 180.0;
    p.drawEllipse(centre + QPointF(std::cos(angle), -std::sin(angle)) * radius * 0.4, radius * 0.1, radius * 0.1);
  }
  QFont font = p.font();
  // The label size follows the radius but never drops below 6 pixels.
  font.setPixelSize(qMax(6, qRound(radius * 0.62)));
  font.setBold(true);
  p.setFont(font);
  p.setPen(kLabel);
  p.drawText(QRectF(centre.x() - radius * 2, centre.y() + radius * 1.1, radius * 4, radius), Qt::AlignCenter, name);
}

}  // namespace

QPixmap ControllerPicture(QSize size, qreal devicePixelRatio) {
  // The pixmap holds size times the ratio in real pixels, and setDevicePixelRatio lets all
  // painting below use logical sizes. At ratio 2, a 200x100 picture is 400x200 pixels.
  QPixmap pixmap(size * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal w = size.width(), h = size.height();
  const QRectF body(w * 0.03, h * 0.08, w * 0.94, h * 0.84);
  drawBody(p, body);

  // Front panel with the name plate.
  const QRectF panel(body.left() + w * 0.05, body.top() + h * 0.12, body.width() - w * 0.1, h * 0.2);
  p.setPen(Qt::NoPen);
  p.setBrush(kPanel);
  p.drawRoundedRect(panel, h * 0.03, h * 0.03);
  QFont font = p.font();
  font.setPixelSize(qMax(7, qRound(h * 0.13)));
  font.setBold(true);
  // The name plate's letters are spread to 115 percent; the USB label below resets this to 100.
  font.setLetterSpacing(QFont::PercentageSpacing, 115);
  p.setFont(font);
  p.setPen(kLabel);
  p.drawText(panel.adjusted(w * 0.03, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("ORVELIX"));
  drawLed(p, QPointF(panel.right() - w * 0.06, panel.center().y()), h * 0.035);

  const qreal socketRadius = h * 0.13;
  const qreal socketY = body.top() + h * 0.5;
  drawSocket(p, QPointF(body.left() + w * 0.18, socketY), socketRadius, QStringLiteral("MAIN"));
  drawSocket(p, QPointF(body.left() + w * 0.43, socketY), socketRadius, QStringLiteral("EXP"));

  // USB socket.
  const QRectF usb(body.left() + w * 0.64, socketY - h * 0.07, w * 0.14, h * 0.14);
  p.setPen(QPen(kMetal.darker(150), h / 120));
  p.setBrush(kMetal);
  p.drawRoundedRect(usb, h * 0.015, h * 0.015);
  p.setBrush(kPanel);
  p.drawRect(usb.adjusted(usb.width() * 0.22, usb.height() * 0.3, -usb.width() * 0.22, -usb.height() * 0.3));
  // The same font object is reused for the USB label, sized like a socket label.
  font.setPixelSize(qMax(6, qRound(socketRadius * 0.62)));
  font.setLetterSpacing(QFont::PercentageSpacing, 100);
  p.setFont(font);
  p.setPen(kLabel);
  p.drawText(QRectF(usb.left() - w * 0.05, socketY + socketRadius * 1.1, usb.width() + w * 0.1, socketRadius),
             Qt::AlignCenter, QStringLiteral("USB"));

  // Ventilation slots at the right end.
  p.setPen(QPen(kBodyBottom.darker(160), h / 60, Qt::SolidLine, Qt::RoundCap));
  // Four slots are drawn at 0.84, 0.87, 0.90 and 0.93 of the width, each 0.24 of the height long
  // around the socket line.
  for (int i = 0; i < 4; ++i) {
    const qreal x = body.left() + w * (0.84 + 0.03 * i);
    p.drawLine(QPointF(x, socketY - h * 0.12), QPointF(x, socketY + h * 0.12));
  }
  return pixmap;
}

QIcon HubIcon() {
  QIcon icon;
  // Each icon size is painted on its own, so small sizes are drawn directly rather than scaled
  // down from a large one.
  for (int side : {16, 24, 32, 48, 64, 128}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(side * 0.06, side * 0.2, side * 0.88, side * 0.6);
    drawBody(p, body);
    p.setPen(Qt::NoPen);
    p.setBrush(kPanel);
    p.drawRoundedRect(QRectF(body.left() + side * 0.1, body.top() + side * 0.1, body.width() - side * 0.2,
                             side * 0.14),
                      side * 0.03, side * 0.03);
    p.setBrush(kMetal);
    p.drawEllipse(QPointF(body.left() + side * 0.24, body.top() + side * 0.4), side * 0.09, side * 0.09);
    p.drawEllipse(QPointF(body.left() + side * 0.5, body.top() + side * 0.4), side * 0.09, side * 0.09);
    drawLed(p, QPointF(body.right() - side * 0.16, body.top() + side * 0.17), side * 0.045);
    // The painter is ended before the pixmap goes into the icon, so the icon receives the finished
    // drawing.
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace orvelix::hub
