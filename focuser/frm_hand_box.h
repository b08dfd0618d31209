// frmHandBox: the focuser driver's main window, a small panel that shows the position,
// the temperature and the sensor in use, the last move's direction and the active
// profile; moves the focuser by a step, while a button is held, or to a typed
// position; switches temperature compensation and opens the profiles, the setup and
// the about window. Its timer drives the driver (TimerTick); its unload ends the program.
#pragma once
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;

namespace orvelix::common {
class ClickableLabel;
class DigitKeys;
}  // namespace orvelix::common
namespace orvelix::mlruntime {
class RuntimeSupport;
}

namespace orvelix::focuser {

class frmHandBox : public QWidget {
  Q_OBJECT
 public:
  // Loading the window: texts, caption, enable state. Not shown yet.
  frmHandBox();
  ~frmHandBox() override;

  // The driver writes what the window shows through these.
  void Position(std::int32_t position);
  // "0.0" in the user's number format; "N.A." below -25 (no sensor).
  void temp(double temperature);
  // Ticks or clears TempCompCB, which runs its handler when that changes it.
  void TempComp(bool on);
  void ShowNoConnection();  // "NO CONN", "N.C."
  void ShowSensor(bool external);
  void ShowLastMove(bool increasing);  // "INC+" / "DEC-"
  void ShowProfileName(const QString& name);
  // The In / Out step in txtStepInc, and scrollSteps near it (5 for steps above 51).
  void ShowStepInc(std::int16_t step);

  // Motion, setup and profile buttons only while compensation is off.
  void RefreshEnableState();
  void ApplyTexts();
  // Switches the language of every window of the program (the runtime's ChangeLanguage).
  void ChangeLanguage(std::int32_t language);

  QTimer* timer() const { return timer_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildLayout();
  QGroupBox* motionFrame();
  void TempCompCB_Click(bool ticked);
  void scrollSteps_Change(int value);
  void txtStepInc_LostFocus();
  void ContinuousMove_Up();  // cmdContIN and cmdContOUT released
  void cmdGoto_Click();

  QLabel* lblPositionCaption_;
  QLabel* PositionTF_;
  QLabel* lblTemperatureCaption_;
  QLabel* TempTF_;
  QLabel* TempL_;
  QLabel* lbWhichProbe_;
  QLabel* lblLastMoveCaption_;
  QLabel* lbLastMove_;
  QLabel* lblProfile_;
  QGroupBox* MoveFrame_;
  QPushButton* cmdIn_;
  QPushButton* cmdOut_;
  QLineEdit* txtStepInc_;
  QScrollBar* scrollSteps_;
  QPushButton* cmdContIN_;
  QPushButton* cmdContOUT_;
  QLineEdit* txtGoto_;
  QPushButton* cmdGoto_;
  QCheckBox* TempCompCB_;
  QPushButton* cmdTempCompProf_;
  QPushButton* cmdSetup_;
  QPushButton* AboutButton_;
  common::ClickableLabel* picASCOM_;
  common::ClickableLabel* imgMaker_;
  QTimer* timer_;
  common::DigitKeys* digitKeys_;
  mlruntime::RuntimeSupport* ml_RuntimeSupport;
  bool unloaded_ = false;
};

}  // namespace orvelix::focuser
