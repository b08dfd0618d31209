// frmConfig: the hub's configuration dialog, loaded once at start-up and hidden between
// runs. For now it only says that the options are not editable here yet; RunConfiguration
// (inicio.h) shows it modally and takes its result.
#pragma once
#include <QDialog>

namespace orvelix::hub {

class frmConfig : public QDialog {
  Q_OBJECT
 public:
  explicit frmConfig(QWidget* parent = nullptr);

  bool result() const { return result_; }  // closed with OK

 private:
  bool result_ = false;
};

}  // namespace orvelix::hub
