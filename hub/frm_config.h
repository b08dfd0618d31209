// frmConfig: the hub's configuration dialog, loaded once at start-up (which reads the
// utility list) and hidden between runs. It edits the calibration of the two
// temperature sensors, with a test reading and the LM60 / LM61 factory values, the
// utility program of each port with its start options, and how the hub itself starts.
// RunConfiguration (inicio.h) fills it, shows it modally and stores what it gives.
//
// The calibration boxes reach the hub's values only through a test (Test, or the
// factory buttons, which test at once): a value typed but not tested is not taken.
// Typed characters other than digits, "." and backspace are dropped with a beep;
// Escape and the window's close box count as Cancel.
#pragma once
#include <QDialog>
#include <array>
#include <optional>
#include <string>

#include "hub/hub_state.h"
#include "hub/outer_world_control.h"
#include "hub/sensor_calibration.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvelix::hub {

// The dialog's check boxes.
struct ConfigChecks {
  bool autoStart = false;                             // chkAutoStart
  bool runMinimized = false;                          // chkRunMinimized
  std::array<bool, kUtilityPorts> autoLaunch{};       // chkUtilAutoLaunch(i)
  std::array<bool, kUtilityPorts> launchMinimized{};  // chkUtilRunMinimized(i)
};

class frmConfig : public QDialog {
  Q_OBJECT
 public:
  explicit frmConfig(QWidget* parent = nullptr);

  bool result() const { return result_; }  // closed with OK

  // The hub's six calibration values into the six boxes, in the user's decimal sign.
  void LabelForm();
  // Reads the sensor and shows its raw value and temperature by the boxes' values,
  // which become the hub's values.
  void cmdTestInt_Click() { TestSensor(Sensor::Internal); }
  void cmdTestExt_Click() { TestSensor(Sensor::External); }

  ConfigChecks checks() const;
  void setChecks(const ConfigChecks& checks);
  // Per port the command line selected in its list; none where nothing is.
  std::array<std::optional<std::string>, kUtilityPorts> selectedPrograms() const;
  // The positions selected in the three lists (-1: none), to put them back.
  std::array<int, kUtilityPorts> selection() const;
  void setSelection(const std::array<int, kUtilityPorts>& positions);

  void done(int r) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct SensorRow {
    QLabel* lblRead;
    QLineEdit* txtC1;
    QLineEdit* txtC2;
    QLineEdit* txtF;
    QLabel* lblTemp;
  };
  struct PortRow {
    QComboBox* cmbUP;
    QCheckBox* chkUtilAutoLaunch;
    QCheckBox* chkUtilRunMinimized;
  };

  QWidget* buildCalibration();
  QWidget* buildUtilityPrograms();
  void fillUtilityLists();
  SensorRow& row(Sensor sensor) { return sensors_[sensor == Sensor::Internal ? 0 : 1]; }
  void TestSensor(Sensor sensor);
  void LoadDefaults(Sensor sensor, SensorType type);
  void cmdUtilLaunchNow_Click(std::size_t index);

  std::array<SensorRow, 2> sensors_{};
  std::array<PortRow, kUtilityPorts> ports_{};
  QCheckBox* chkRunMinimized_;
  QCheckBox* chkAutoStart_;
  bool result_ = false;
};

}  // namespace orvelix::hub
