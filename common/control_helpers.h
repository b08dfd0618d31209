// Small helpers the windows share when they build their controls.
#pragma once
#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QString>

namespace orvelix::common {

// The control's object name is its name in the system ("cmdPanic", "cmd_GotoPos(3)"):
// tests and the display trace find it by that.
template <typename Widget>
Widget* named(Widget* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// A control array's element is named by its index: "rdOperMode(4)".
inline QString controlArrayName(const char* name, int index) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// Sets the label's text colour only when it changes: timers refresh it every tick, and
// each change repaints.
inline void colourText(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  if (palette.color(QPalette::WindowText) == colour) return;
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

}  // namespace orvelix::common
