// frmSetup: the setup dialog of the active profile's focuser settings, shown modally by
// RunSetupDialog for the hand box's "Configuration" and a client's SetupDialog. For
// now it offers OK and Cancel only: OK applies and saves the settings as they are.
#pragma once
#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QPushButton;

namespace orvelix::mlruntime {
class RuntimeSupport;
}

namespace orvelix::focuser {

class frmSetup : public QDialog {
  Q_OBJECT
 public:
  frmSetup();
  ~frmSetup() override;

  void ApplyTexts();
  // True after "&OK", false after "&Cancel", Escape or closing the window.
  bool result() const { return result_; }

  void done(int result) override;

 private:
  QLabel* lblDriverInfo_;
  QPushButton* cmdOK_;
  QPushButton* cmdCancel_;
  mlruntime::RuntimeSupport* ml_RuntimeSupport;
  bool result_ = false;
};

}  // namespace orvelix::focuser
