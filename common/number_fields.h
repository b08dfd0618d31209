// The number fields of the drivers' windows: what a typed integer means, and the
// keyboard rule of those windows, whose fields take only digits and backspace.
//
//   DigitKeys* keys = new DigitKeys(this);
//   keys->watch(txtGoto);
//   keys->watch(StepSizeTF, [this] { StepSize(); }, QStringLiteral(".,"));
//   if (const std::optional<std::int32_t> target = FieldInteger<std::int32_t>(txtGoto->text())) ...
#pragma once
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "common/locale_number.h"
#include "common/text_conversions.h"

class QLineEdit;

namespace orvelix::common {

// The integer of a field's text in the user's way of writing numbers (a decimal rounds,
// halves to even); nullopt for a blank text, for anything but a number, and for a
// number beyond the range of T.
template <typename T>
std::optional<T> FieldInteger(const QString& text) {
  const std::string bytes = text.toStdString();
  const std::string_view trimmed = trimBlanks(bytes);
  if (trimmed.empty()) return std::nullopt;
  const std::optional<std::int64_t> value = parseRoundedInteger(trimmed, decimalSign());
  if (!value || *value < std::numeric_limits<T>::min() || *value > std::numeric_limits<T>::max()) return std::nullopt;
  return static_cast<T>(*value);
}

// Watches a window's number fields. A key press that types anything but the digits
// 0-9 (and a field's extra characters) is dropped with a beep; backspace and keys that
// type nothing (arrows, Tab, Enter, Escape) keep their meaning. A field may have a
// check that runs when it loses the focus.
class DigitKeys : public QObject {
 public:
  explicit DigitKeys(QObject* parent);

  void watch(QLineEdit* field, std::function<void()> onLeave = {}, const QString& alsoAccepted = {});

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Field {
    std::function<void()> onLeave;
    QString alsoAccepted;
  };
  std::map<QObject*, Field> fields_;
};

}  // namespace orvelix::common
