// frmHandBox: the filter wheel driver's main window, open for the driver's whole life.
// It shows the link, the slot the wheel stands at, whether the motor moves and the
// operating mode; it has one button per slot and the way into calibration. Its timer
// is the driver's heartbeat (TimerTick, then following the hub's language). Closing it
// ends the driver.
#pragma once
#include <QWidget>
#include <array>

class QLabel;
class QPushButton;
class QTimer;

namespace orvelix::common {
class ClickableLabel;
}
namespace orvelix::mlruntime {
class RuntimeSupport;
}

namespace orvelix::filterwheel {

inline constexpr std::size_t kSlotButtons = 8;

class frmHandBox : public QWidget {
  Q_OBJECT
 public:
  // Loading the window: texts, normal (not top-most) band, slot buttons. Not shown yet.
  frmHandBox();
  ~frmHandBox() override;

  void Conectado(bool connected);  // "CONNECTED" / "UNCONNECTED"
  // The mode's name, and the slot buttons the mode allows: in mode 0 those of taught
  // slots, in mode 1 slots 1 to 5; in an unknown mode they stay as they are.
  void LabelForm();
  void ShowOperatingMode();
  // Each tick: the motor's state, and the slot unless a slot move is pending.
  void Refresh();
  void ShowSlotUnknown();  // "-"
  void ShowAtStart();

  QTimer* timer() const { return timer_; }

 signals:
  // The window is unloaded and the driver shut down: the program may end.
  void Unloaded();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildLayout();
  void ApplyTexts();        // the texts of load, in the current language
  void ShowCodeTexts();     // title and version line
  void FollowLibraryLanguage();
  void Form_Unload();

  std::array<QPushButton*, kSlotButtons> cmd_GotoPos_{};
  QPushButton* btnCalibration_;
  QLabel* ConectadoText_;
  QLabel* txtCurPos_;
  QLabel* txtMoving_;
  QLabel* txtOperMode_;
  QLabel* Label2_;
  common::ClickableLabel* picASCOM_;
  common::ClickableLabel* imgMaker_;
  QTimer* timer_;
  mlruntime::RuntimeSupport* ml_RuntimeSupport;
  bool unloaded_ = false;
};

}  // namespace orvelix::filterwheel
