// frmSetup: the setup dialog of the active profile's focuser settings, shown modally by
// RunSetupDialog for the hand box's "Configuration" and a client's SetupDialog, which
// fill it from the settings and take them back after "&OK". The motor fields stay
// locked until the user confirms the warning of "Enable modifications to these
// parameters". "Set innermost", "Set outermost" and "Reset position" act on the
// focuser at once.
#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orvelix::common {
class DigitKeys;
}
namespace orvelix::mlruntime {
class RuntimeSupport;
}

namespace orvelix::focuser {

inline constexpr int kStepModes = 4;

class frmSetup : public QDialog {
  Q_OBJECT
 public:
  frmSetup();
  ~frmSetup() override;

  void ApplyTexts();
  // Locks or unlocks the motor fields (powers, rate, model, half-step, wire mode).
  void EnableMotorFields(bool enabled);

  // The dialog's values. Reading a number parses its field; a field that holds no
  // number of its kind shows its fallback again ("50000", "0", "2", ...) and gives
  // that; so does a negative limit. The powers are percent: outside 0..100 the moving
  // power reads 100 and the holding power 0. A rate below 0 reads 0, and one beyond the
  // controller's 65535 is no rate. Leaving the step size, power or rate field reads it.
  std::int32_t MaxStep();
  void setMaxStep(std::int32_t value);
  std::int32_t MinStep();
  void setMinStep(std::int32_t value);
  double StepSize();
  void setStepSize(double value);
  std::int32_t MaxDuty();
  void setMaxDuty(std::int32_t percent);
  std::int32_t StoppedDuty();
  void setStoppedDuty(std::int32_t percent);
  std::int32_t MoveRate();
  void setMoveRate(std::int32_t value);
  std::int16_t CheckEvery();
  void setCheckEvery(std::int16_t value);
  std::int16_t MinDelta();
  void setMinDelta(std::int16_t value);
  bool TCAbsolute() const;
  void setTCAbsolute(bool value);
  std::int32_t motorModel() const;
  void setMotorModel(std::int32_t index);
  bool halfstep() const;
  void setHalfstep(bool value);
  std::int32_t StepMode() const;  // the index of the ticked optStepMode button
  void setStepMode(std::int32_t index);
  bool UseExternalProbe() const;
  void setUseExternalProbe(bool external);
  bool AlwaysOnTop() const;
  void setAlwaysOnTop(bool value);
  void setIntTempValue(double temperature);
  void setExtTempValue(double temperature);  // "N.A." below -25

  // True after "&OK", false after "&Cancel", Escape or closing the window.
  bool result() const { return result_; }
  void done(int result) override;

 private:
  void buildLayout();
  QGroupBox* motionFrame();
  QGroupBox* advancedFrame();
  QGroupBox* temperatureFrame();
  void cmdEnableModifs_Click();
  void cmdNowMost_Click(bool inner);
  void cmdResetPos_Click();

  QGroupBox* fraMotion_;
  QLabel* lblMaxStep_;
  QLineEdit* MaxStepTF_;
  QLabel* lblMinStep_;
  QLineEdit* MinStepTF_;
  QLabel* lblStepSize_;
  QLineEdit* StepSizeTF_;
  QGroupBox* fraLimits_;
  QPushButton* cmdNowInnerMost_;
  QPushButton* cmdNowOuterMost_;
  QPushButton* cmdResetPos_;

  QGroupBox* fraAdvanced_;
  QLabel* lblAdvancedWarning_;
  QLabel* lblMotorModel_;
  QComboBox* cmbMotorModel_;
  QCheckBox* chkHalfstep_;
  std::array<QRadioButton*, kStepModes> optStepMode_{};
  QButtonGroup* stepModes_;
  QLineEdit* txtMoveRate_;
  QLabel* lblMoveRate_;
  QLabel* lblPower_;
  QLineEdit* txtMaxDuty_;
  QLabel* lblMaxDuty_;
  QLineEdit* txtStoppedDuty_;
  QLabel* lblStoppedDuty_;
  QPushButton* cmdEnableModifs_;

  QGroupBox* fraTemperature_;
  QCheckBox* IntProbeCB_;
  QLabel* IntTempTL_;
  QLabel* lblIntDegrees_;
  QCheckBox* ExtProbeCB_;
  QLabel* ExtTempTL_;
  QLabel* lblExtDegrees_;
  QButtonGroup* probes_;
  QLabel* lblMinDelta_;
  QLineEdit* txtMinDelta_;
  QLineEdit* txtCheckEvery_;
  QLabel* lblCheckEvery_;
  QCheckBox* chkTPAbsolute_;

  QCheckBox* chkAlwaysTop_;
  QLabel* lblDriverInfo_;
  QPushButton* cmdOK_;
  QPushButton* cmdCancel_;
  common::DigitKeys* digitKeys_;
  mlruntime::RuntimeSupport* ml_RuntimeSupport;
  bool result_ = false;
};

}  // namespace orvelix::focuser
