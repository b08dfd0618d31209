// LedStatus: a pin's round indicator, filled green while the pin is on and red while it
// is off; grey until the pin's state is first decided.
#pragma once
#include <QColor>
#include <QWidget>

namespace orvelix::pindriver {

inline const QColor kLedOn(0x00, 0xff, 0x00);
inline const QColor kLedOff(0xff, 0x00, 0x00);
inline const QColor kLedUnknown(0x9a, 0xa0, 0xa6);

class LedShape : public QWidget {
 public:
  explicit LedShape(QWidget* parent = nullptr);

  void setFill(const QColor& colour);
  QColor fill() const { return fill_; }

  QSize sizeHint() const override { return {16, 16}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_ = kLedUnknown;
};

}  // namespace orvelix::pindriver
