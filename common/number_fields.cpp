/*
 * Filters key presses and focus loss of registered line edits, keyed by field in fields_. watch
 * registers a field and forgets it again when the field is destroyed.
 */
#include "common/number_fields.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace orvelix::common {

DigitKeys::DigitKeys(QObject* parent) : QObject(parent) {}

void DigitKeys::watch(QLineEdit* field, std::function<void()> onLeave, const QString& alsoAccepted) {
  fields_[field] = {std::move(onLeave), alsoAccepted};
  field->installEventFilter(this);
  QObject* const key = field;
  // Erasing on destroyed keeps a freed field's address out of the map, where a new object at the
  // same address would be mistaken for it.
  connect(field, &QObject::destroyed, this, [this, key] { fields_.erase(key); });
}

bool DigitKeys::eventFilter(QObject* watched, QEvent* event) {
  const auto found = fields_.find(watched);
  if (found == fields_.end()) return false;
  if (event->type() == QEvent::FocusOut && found->second.onLeave) {
    found->second.onLeave();
  } else if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    // Control characters (backspace, Enter, Escape, Ctrl+V) are no text of the field.
    if (typed.isEmpty() || !typed.front().isPrint()) return false;
    const QChar c = typed.front();
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || found->second.alsoAccepted.contains(c)) return false;
    QApplication::beep();
    // Consumes the key, so the field never sees it.
    return true;
  }
  return false;
}

}  // namespace orvelix::common
