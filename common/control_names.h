// Controls carry the system's own names as Qt object names, so tests and a person with
// the system's description find them; a control array is named by index, "rdOperMode(4)".
//   cmdSetup_(named(new QPushButton(this), QStringLiteral("cmdSetup")))
#pragma once
#include <QObject>
#include <QString>

namespace orvelix::common {

template <typename Control>
Control* named(Control* control, const QString& name) {
  control->setObjectName(name);
  return control;
}

inline QString controlArrayName(const char* name, int index) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

}  // namespace orvelix::common
