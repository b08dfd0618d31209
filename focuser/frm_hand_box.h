// frmHandBox: the focuser driver's main window, a small panel that shows the position,
// the temperature and the sensor in use, the last move's direction and the active
// profile, switches temperature compensation and opens the profiles and the setup.
// Its timer drives the driver (TimerTick); its unload ends the program.
#pragma once
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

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
  void TempCompCB_Click(bool ticked);

  QLabel* lblPositionCaption_;
  QLabel* PositionTF_;
  QLabel* lblTemperatureCaption_;
  QLabel* TempTF_;
  QLabel* TempL_;
  QLabel* lbWhichProbe_;
  QLabel* lblLastMoveCaption_;
  QLabel* lbLastMove_;
  QLabel* lblProfile_;
  QCheckBox* TempCompCB_;
  QPushButton* cmdTempCompProf_;
  QPushButton* cmdSetup_;
  QTimer* timer_;
  mlruntime::RuntimeSupport* ml_RuntimeSupport;
  bool unloaded_ = false;
};

}  // namespace orvelix::focuser
