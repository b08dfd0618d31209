// frmHandBox: the pin-by-pin driver's window. It shows whether the driver is linked,
// the two temperatures and their difference, and for each of the four pins a group of
// three options (ON, OFF, Auto) with an indicator of the pin's state; it opens the
// setup dialog. Its timer drives the driver's tick (TimerTick). Closing it ends the
// program.
#pragma once
#include <QWidget>
#include <array>
#include <cstdint>

#include "pindriver/pin_decision.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace orvelix::common {
class ClickableLabel;
}
namespace orvelix::mlruntime {
class RuntimeSupport;
}

namespace orvelix::pindriver {

class LedShape;

class frmHandBox : public QWidget {
  Q_OBJECT
 public:
  // Loading the window: texts, version, caption, and each pin's option from its
  // operating mode. Not shown yet.
  frmHandBox();
  ~frmHandBox() override;

  void ApplyTexts();
  // "CONNECTED" or "UNCONNECTED" in the current language.
  void Conectado(bool connected);
  // Tenths for the temperatures (the internal one with its offset), whole degrees for
  // the delta.
  void ShowTemperatures(std::int32_t internal, std::int32_t external, std::int32_t delta);
  // Green "ON" for kPinOn, red "OFF" otherwise.
  void PaintIndicator(int pin, std::int16_t state);
  void SelectOperatingMode(int pin, std::int16_t mode);
  // "Pin 1" ... "Pin 4".
  void CaptionFrames();
  void SetCaption();
  // Shows the window at the end of start-up, as the program's starter asked.
  void ShowAtStart();

  QTimer* timer() const { return timer_; }

 signals:
  // The window is unloaded and the driver ended: the program may end.
  void Unloaded();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildLayout();
  void Form_Unload();
  void rdOperMode_Click(int index);
  void imgLogo_Click();

  struct PinControls {
    QGroupBox* frmPin;
    std::array<QRadioButton*, kModes> rdOperMode;  // ON, OFF, Auto
    QLabel* Label4;
    LedShape* LedStatus;
    QLabel* txtOnOff;
  };

  std::array<PinControls, kPins> pins_;
  QPushButton* cmdSetup_;
  QLabel* Label1_;
  QLabel* txtInternalTemp_;
  QLabel* Label2_;
  QLabel* txtExternalTemp_;
  QLabel* Label3_;
  QLabel* txtDelta_;
  QLabel* ConectadoText_;
  QLabel* lblVersion_;
  common::ClickableLabel* imgLogo_;
  QTimer* timer_;
  mlruntime::RuntimeSupport* ml_RuntimeSupport;
  bool unloaded_ = false;
};

}  // namespace orvelix::pindriver
