// frmShow: the traffic window ("ASCOM call spy"). It lists what clients ask of the
// Focuser class and the driver's own motion commands (traffic.h), filtered by four
// check boxes, in a text that keeps its last 2000 characters. "Disable" stops the
// listing; closing the window ends it until the window is opened again.
#pragma once
#include <QWidget>

#include "focuser/traffic.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace orvelix::mlruntime {
class RuntimeSupport;
}

namespace orvelix::focuser {

class frmShow : public QWidget, public TrafficWindow {
  Q_OBJECT
 public:
  frmShow();
  ~frmShow() override;

  // Shows the window (not modal) and makes it the driver's traffic window.
  void Open();
  void ApplyTexts();

  bool Shows(TrafficGroup group) const override;
  void TrafficLine(const QString& text) override;
  void TrafficStart(const QString& text) override;
  void TrafficEnd(const QString& text) override;
  void TrafficChar(const QString& text) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildLayout();
  // Appends to the text, keeps its last 2000 characters, shows its end.
  void append(const QString& text);
  void cmdClear_Click();
  void cmdDisable_Click();

  QCheckBox* chkMoving_;
  QCheckBox* chkTemp_;
  QCheckBox* chkOther_;
  QCheckBox* chkMove_;
  QPushButton* cmdClear_;
  QPushButton* cmdDisable_;
  QPlainTextEdit* txtTraffic_;
  mlruntime::RuntimeSupport* ml_RuntimeSupport;
  QString text_;  // with the CR LF line ends the cap counts
  bool disabled_ = false;
  bool atLineStart_ = false;
};

// The traffic window, loaded the first time and shown.
void ShowTrafficWindow();

}  // namespace orvelix::focuser
