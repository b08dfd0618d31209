// frmCalibration: where slot positions are taught, by hand. The user jogs the motor to
// where a slot belongs and copies the motor position into that slot's row; the same
// window chooses the operating mode. Shown modally by RunCalibration; the hand box timer
// keeps polling and refreshes its position and moving texts meanwhile.
#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orvelix::mlruntime {
class RuntimeSupport;
}

namespace orvelix::filterwheel {

inline constexpr std::size_t kCalibrationRows = 8;  // slots 1 to 8

class frmCalibration : public QDialog {
 public:
  // Loading: texts, the motor position, the mode and the taught rows; calibrationOpen.
  frmCalibration();
  ~frmCalibration() override;

  // Each tick while open: the motor position, and "moving ..." while a goto runs.
  void Refresh();

  void done(int result) override;  // the window closes: calibrationOpen ends

 private:
  struct Row {
    QLabel* Label2;
    QLabel* txtSlotPos;
    QCheckBox* chkValid;
    QPushButton* btnCopyPosToSlot;
    QPushButton* btnMoveToSlot;
  };

  void buildLayout();
  void ApplyTexts();
  void ShowRow(std::size_t row);  // from the slot's taught position
  void btn_Goto_Click();
  void btn_SetPos_Click();
  void Jog(std::int32_t steps);
  void btnCopyPosToSlot_Click(std::size_t row);
  void btnMoveToSlot_Click(std::size_t row);
  void chkValid_Click(std::size_t row);
  void rdb_OperatingMode_Click(std::int16_t mode);

  QLineEdit* txtCurPos_;
  QLineEdit* txtGotoPos_;
  QPushButton* btn_Goto_;
  QPushButton* btn_SetPos_;
  QPushButton* btnLeftLeft_;
  QPushButton* btnLeft_;
  QPushButton* btnRight_;
  QPushButton* btnRightRight_;
  QLabel* txtMoving_;
  QLabel* Label1_;
  std::array<Row, kCalibrationRows> rows_{};
  std::array<QRadioButton*, 2> rdb_OperatingMode_{};
  QLabel* Label3_;
  QLabel* Label4_;
  mlruntime::RuntimeSupport* ml_RuntimeSupport;
  // On while the window fills its own controls, so their change events do nothing.
  bool loading_ = false;
};

}  // namespace orvelix::filterwheel
