// frmAbout: the about window, opened (not modally) by the hand box's "About...": the
// program's name and version, the system information tool, and the way into the
// traffic window ("ASCOM traffic").
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace orvelix::mlruntime {
class RuntimeSupport;
}

namespace orvelix::focuser {

class frmAbout : public QDialog {
  Q_OBJECT
 public:
  frmAbout();
  ~frmAbout() override;

  void ApplyTexts();

 private:
  void buildLayout();
  void cmdSysInfo_Click();

  QLabel* picIcon_;
  QLabel* lblTitle_;
  QLabel* lblVersion_;
  QLabel* lblDescription_;
  QPushButton* cmdOK_;
  QPushButton* cmdSysInfo_;
  QPushButton* cmdTraffic_;
  mlruntime::RuntimeSupport* ml_RuntimeSupport;
};

// The about window, loaded the first time and shown.
void ShowAboutWindow();

}  // namespace orvelix::focuser
