// frmHandBox: the hub's window, a small always-on-top panel. It shows whether the
// controller is connected, which driver holds the MAIN and EXP ports, the hardware
// model and the firmware and software versions; it offers the emergency stop, the
// firmware-upgrade instructions and the configuration; its timer drives the hub's
// supervision (TimerTick). Closing it ends the hub.
#pragma once
#include <QStringList>
#include <QWidget>
#include <cstdint>

class QLabel;
class QPushButton;
class QTimer;

namespace orvelix::common {
class ClickableLabel;
}
namespace orvelix::mlruntime {
class RuntimeSupport;
}

namespace orvelix::hub {

class ControllerPictureLabel;
class NotificationAreaIcon;

class frmHandBox : public QWidget {
  Q_OBJECT
 public:
  // Loading the window: texts, top-most band, notification-area icon. Not shown yet.
  frmHandBox();
  ~frmHandBox() override;

  // The status: "CONNECTED" or "NOT CONNECTED" in the current language.
  void Conectado(bool connected);
  // The users of the MAIN and EXP ports.
  void LabelButtons();
  void ApplyTexts();
  void ShowFirmwareVersion(std::int32_t version);
  void ShowSoftwareVersion(const QString& version);
  // The firmware-upgrade button is always usable; configuration and stop not while
  // the controller runs its boot code.
  void EnableButtons();
  // Shows the window at the end of start-up; minimized (into the notification area,
  // where there is one) when asked.
  void ShowAtStart(bool minimized);

  QTimer* timer() const { return timer_; }

 signals:
  // The window is unloaded and the hub shut down: the program may end.
  void Unloaded();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildLayout();
  void Form_Unload();
  void cmdFWUpgrade_Click();
  void cmdPanic_Click();
  void cmdConfig_Click();
  void txtLangChange_Click();
  void picDorrimac_Drop(const QStringList& files);

  ControllerPictureLabel* picDorrimac_;
  QPushButton* cmdFWUpgrade_;
  QPushButton* cmdPanic_;
  QPushButton* cmdConfig_;
  QTimer* timer_;
  QLabel* txtHwVer_;
  QLabel* txtFwVer_;
  QLabel* txtSwVer_;
  QLabel* Label5_;
  QLabel* Label4_;
  QLabel* Label3_;
  common::ClickableLabel* txtLangChange_;
  QLabel* txtExp_;
  QLabel* txtMain_;
  QLabel* lblExp_;
  QLabel* lblMain_;
  QLabel* ConectadoText_;
  mlruntime::RuntimeSupport* ml_RuntimeSupport;
  NotificationAreaIcon* notificationArea_;
  bool unloaded_ = false;
  // A close request (the session ends, SIGTERM) that came while an upgrade ran: the
  // window closes when the upgrade is over.
  bool closeAfterUpgrade_ = false;
};

}  // namespace orvelix::hub
