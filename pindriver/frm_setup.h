// frmSetup: the modal setup dialog. It edits each pin's thresholds of the Auto mode
// and the offset of the internal sensor: it takes the driver's settings in and, after
// OK, gives the edited ones back (values()). A box whose text is no 16-bit integer is
// reset to "1" (activate boxes) or "0" (deactivate boxes, offset) and read as that; so
// is an offset beyond kMaxIntOffset.
#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

#include "pindriver/pin_settings.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvelix::mlruntime {
class RuntimeSupport;
}

namespace orvelix::pindriver {

class frmSetup : public QDialog {
 public:
  explicit frmSetup(const PinSettings& settings, QWidget* parent = nullptr);
  ~frmSetup() override;

  // The dialog's properties: each reads its box (resetting a box it cannot read) or
  // writes it.
  std::int16_t DeltaToActivate(int pin);
  void setDeltaToActivate(int pin, std::int16_t value);
  std::int16_t DeltaToDeactivate(int pin);
  void setDeltaToDeactivate(int pin, std::int16_t value);
  std::int16_t IntSenOffset();
  void setIntSenOffset(std::int16_t value);

  // After OK: the settings taken in with the boxes' values; before, or after Cancel,
  // the settings taken in.
  const PinSettings& values() const { return values_; }

 private:
  void buildLayout();
  void ApplyTexts();
  void cmdOK_Click();

  std::array<QLabel*, kPins> Label2_;
  std::array<QLineEdit*, kPins> txtDeltaToActivate_;
  std::array<QLineEdit*, kPins> txtDeltaToDeactivate_;
  QLabel* Label1_;
  QLabel* Label4_;
  QLabel* Label9_;
  QLineEdit* txtIntOffset_;
  QPushButton* cmdOK_;
  QPushButton* cmdCancel_;
  mlruntime::RuntimeSupport* ml_RuntimeSupport;
  PinSettings values_;
};

}  // namespace orvelix::pindriver
