/*
 * Builds the configuration dialog in code: a calibration grid with one row per temperature sensor
 * and a utility grid with one row per port, each row kept in sensors_ or ports_ for later access.
 * Values move between the boxes and the hub only through LabelForm (hub to boxes) and TestSensor
 * (boxes to hub), and LoadDefaults chains both. The utility lists are filled once, when the dialog
 * is built, and the caller reads the choices back through checks, selectedPrograms and selection.
 * One event filter on every child screens typed keys.
 */
#include "hub/frm_config.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/control_helpers.h"
#include "common/brin_utils.h"
#include "common/prompt.h"
#include "hub/utility_programs.h"

namespace orvelix::hub {
namespace {

using namespace orvelix::common;

// Indexed like ports_: entry i gives the caption and the list's object name of port i.
constexpr std::array<const char*, kUtilityPorts> kPortCaptions{"MAIN port:", "EXP port:", "THIRD port:"};
constexpr std::array<const char*, kUtilityPorts> kPortLists{"cmbUPMain", "cmbUPExp", "cmbUPThird"};


// A right-aligned editable box for one calibration value, as wide as a valueLabel so the grid's
// columns line up.
QLineEdit* valueBox(QWidget* parent, const char* name, const char* text) {
  auto* box = named(new QLineEdit(QLatin1String(text), parent), QLatin1String(name));
  box->setFixedWidth(58);
  box->setAlignment(Qt::AlignRight);
  return box;
}

// A framed, centred, read-only counterpart of valueBox, for the raw reading and the computed
// temperature.
QLabel* valueLabel(QWidget* parent, const char* name, const char* text) {
  auto* label = named(new QLabel(QLatin1String(text), parent), QLatin1String(name));
  label->setFixedWidth(58);
  label->setAlignment(Qt::AlignCenter);
  label->setFrameShape(QFrame::StyledPanel);
  label->setFrameShadow(QFrame::Sunken);
  return label;
}

// Typed characters the boxes take: digits, the point, backspace. Escape (Cancel) and
// Tab (the next control) are not typing; a space presses the button or check box that
// has the focus.
bool DroppedCharacter(const QKeyEvent& key, const QObject* target) {
  const QString text = key.text();
  // Keys whose text is empty or longer than one character, such as arrows, Home or function keys,
  // are never dropped.
  if (text.size() != 1) return false;
  const QChar c = text.front();
  // Example: '7', '.' and backspace pass here; 'a', '-' or ',' fall through and end up dropped, as
  // does Enter, whose one-character text is a carriage return.
  if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'\b') return false;
  if (key.key() == Qt::Key_Escape || key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) return false;
  // A space is dropped only when the focus is not on a button or check box; in a line edit or list
  // it beeps.
  return !(c == u' ' && qobject_cast<const QAbstractButton*>(target) != nullptr);
}

}  // namespace

frmConfig::frmConfig(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmConfig"));
  setWindowTitle(QStringLiteral("Configuration options"));

  chkRunMinimized_ = named(new QCheckBox(QStringLiteral("Start minimized"), this), QStringLiteral("chkRunMinimized"));
  chkAutoStart_ =
      named(new QCheckBox(QStringLiteral("Auto start with user session"), this), QStringLiteral("chkAutoStart"));
  auto* ok = named(new QPushButton(QStringLiteral("Aceptar"), this), QStringLiteral("OKButton"));
  auto* cancel = named(new QPushButton(QStringLiteral("Cancelar"), this), QStringLiteral("CancelButton"));
  // OK and Cancel both end in done(), which records which of the two closed the dialog.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* startOptions = new QHBoxLayout;
  startOptions->addWidget(chkRunMinimized_);
  startOptions->addSpacing(16);
  startOptions->addWidget(chkAutoStart_);
  startOptions->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(buildCalibration());
  layout->addWidget(buildUtilityPrograms());
  layout->addLayout(startOptions);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Enter must not end the dialog: the boxes take no Enter.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
  // Installed after every child exists, so each box, list, check box and button is screened by
  // eventFilter; a widget added later would not be.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  // Needs the combo boxes that buildUtilityPrograms created above.
  fillUtilityLists();
}

QWidget* frmConfig::buildCalibration() {
  auto* group =
      named(new QGroupBox(QStringLiteral("Temperature sensor calibration"), this), QStringLiteral("frmTempAdjust"));
  auto* grid = new QGridLayout(group);
  grid->setHorizontalSpacing(8);
  // The formula spans columns 1 to 5, over reading, C1, F, C2 and value in each sensor row.
  grid->addWidget(
      named(new QLabel(QStringLiteral("((( Reading  -   C1)        *      F      -     C2 ) / 10  =     Value"), group),
            QStringLiteral("Label3")),
      0, 1, 1, 5);
  grid->addWidget(named(new QLabel(QStringLiteral("Load defaults"), group), QStringLiteral("Label4")), 0, 7, 1, 2,
                  Qt::AlignCenter);

  struct RowNames {
    Sensor sensor;
    const char *caption, *captionName, *read, *readText, *c1, *c2, *f, *temp, *tempText, *test, *lm60, *lm61;
  };
  // One entry per sensor; the strings are the captions, starting texts and object names of that
  // row's widgets.
  const RowNames rows[] = {
      {Sensor::Internal, "Internal:", "Label1", "lblReadInt", "ReadInt", "txtIntC1", "txtIntC2", "txtIntF",
       "lblTempInt", "TempInt", "cmdTestInt", "cmdLoadDefLM60Int", "cmdLoadDefLM61Int"},
      {Sensor::External, "External:", "Label2", "lblReadExt", "ReadExt", "txtExtC1", "txtExtC2", "txtExtF",
       "lblTempExt", "TempExt", "cmdTestExt", "cmdLoadDefLM60Ext", "cmdLoadDefLM61Ext"},
  };
  int line = 1;
  for (const RowNames& names : rows) {
    // A reference into sensors_, so the assignment below fills the member the rest of the dialog
    // uses.
    SensorRow& sensorRow = row(names.sensor);
    // Aggregate order follows SensorRow: read label, C1, C2, F, temperature label. The starting
    // texts stand until LabelForm writes the hub's values.
    sensorRow = {valueLabel(group, names.read, names.readText), valueBox(group, names.c1, "261"),
                 valueBox(group, names.c2, "250"), valueBox(group, names.f, "1.8"),
                 valueLabel(group, names.temp, names.tempText)};
    auto* test = named(new QPushButton(QStringLiteral("Test"), group), QLatin1String(names.test));
    auto* lm60 = named(new QPushButton(QStringLiteral("LM60"), group), QLatin1String(names.lm60));
    auto* lm61 = named(new QPushButton(QStringLiteral("LM61"), group), QLatin1String(names.lm61));
    // In the order of the formula above them.
    grid->addWidget(named(new QLabel(QLatin1String(names.caption), group), QLatin1String(names.captionName)), line, 0);
    grid->addWidget(sensorRow.lblRead, line, 1);
    grid->addWidget(sensorRow.txtC1, line, 2);
    grid->addWidget(sensorRow.txtF, line, 3);
    grid->addWidget(sensorRow.txtC2, line, 4);
    grid->addWidget(sensorRow.lblTemp, line, 5);
    grid->addWidget(test, line, 6);
    grid->addWidget(lm60, line, 7);
    grid->addWidget(lm61, line, 8);
    // Copied out so each lambda holds the sensor by value, apart from the loop's reference.
    const Sensor sensor = names.sensor;
    connect(test, &QPushButton::clicked, this, [this, sensor] { TestSensor(sensor); });
    connect(lm60, &QPushButton::clicked, this, [this, sensor] { LoadDefaults(sensor, SensorType::LM60); });
    connect(lm61, &QPushButton::clicked, this, [this, sensor] { LoadDefaults(sensor, SensorType::LM61); });
    ++line;
  }
  return group;
}

QWidget* frmConfig::buildUtilityPrograms() {
  auto* group = named(new QGroupBox(QStringLiteral("Utility programs"), this), QStringLiteral("Frame1"));
  auto* grid = new QGridLayout(group);
  grid->setHorizontalSpacing(10);
  grid->addWidget(named(new QLabel(QStringLiteral("Launch..."), group), QStringLiteral("Label8")), 0, 1);
  grid->addWidget(named(new QLabel(QStringLiteral("Auto:"), group), QStringLiteral("Label6")), 0, 2, Qt::AlignCenter);
  grid->addWidget(named(new QLabel(QStringLiteral("Minimized"), group), QStringLiteral("Label7")), 0, 3,
                  Qt::AlignCenter);
  grid->addWidget(named(new QLabel(QStringLiteral("Now:"), group), QStringLiteral("Label9")), 0, 4, Qt::AlignCenter);
  for (std::size_t i = 0; i < kUtilityPorts; ++i) {
    PortRow& port = ports_[i];
    port.cmbUP = named(new QComboBox(group), QLatin1String(kPortLists[i]));
    // Shown while the index is -1, the state left for a port with no stored selection.
    port.cmbUP->setPlaceholderText(QStringLiteral("Please select"));
    port.cmbUP->setMinimumWidth(240);
    port.chkUtilAutoLaunch = named(new QCheckBox(group), controlArrayName("chkUtilAutoLaunch", i));
    port.chkUtilRunMinimized = named(new QCheckBox(group), controlArrayName("chkUtilRunMinimized", i));
    auto* go = named(new QPushButton(QStringLiteral("Go"), group), controlArrayName("cmdUtilLaunchNow", i));
    go->setFixedWidth(44);
    const int line = static_cast<int>(i) + 1;
    grid->addWidget(named(new QLabel(QLatin1String(kPortCaptions[i]), group), controlArrayName("Label5", i)), line, 0);
    grid->addWidget(port.cmbUP, line, 1);
    grid->addWidget(port.chkUtilAutoLaunch, line, 2, Qt::AlignCenter);
    grid->addWidget(port.chkUtilRunMinimized, line, 3, Qt::AlignCenter);
    grid->addWidget(go, line, 4, Qt::AlignCenter);
    // i is captured by value, so each Go button launches its own port's selection.
    connect(go, &QPushButton::clicked, this, [this, i] { cmdUtilLaunchNow_Click(i); });
  }
  grid->setColumnStretch(1, 1);
  return group;
}

// Each list holds the display names; the command line of an entry is its item data.
void frmConfig::fillUtilityLists() {
  // One read gives, per port, the program entries and an optional index of the stored selection.
  const UtilityList list = ReadUtilityList(UtilityListPath(), hub().utilProgram);
  for (std::size_t i = 0; i < kUtilityPorts; ++i) {
    QComboBox* combo = ports_[i].cmbUP;
    for (const UtilityProgram& program : list.programs[i])
      combo->addItem(QString::fromStdString(program.name), QString::fromStdString(program.command));
    // No stored selection gives -1: nothing chosen and the placeholder shown.
    combo->setCurrentIndex(list.selected[i] ? static_cast<int>(*list.selected[i]) : -1);
  }
}

void frmConfig::LabelForm() {
  // Only the three editable values per sensor are written; the reading and temperature labels keep
  // what they show.
  for (Sensor sensor : {Sensor::Internal, Sensor::External}) {
    const Calibration values = HubCalibration(sensor);
    SensorRow& boxes = row(sensor);
    boxes.txtC1->setText(QString::fromStdString(DoubleToText(values.c1)));
    boxes.txtC2->setText(QString::fromStdString(DoubleToText(values.c2)));
    boxes.txtF->setText(QString::fromStdString(DoubleToText(values.f)));
  }
}

// Reads the sensor, stores the boxes' values in the hub, then shows the calibrated temperature;
// each step needs the one before it.
void frmConfig::TestSensor(Sensor sensor) {
  SensorRow& boxes = row(sensor);
  const std::optional<std::int32_t> raw = ReadSensor(sensor);
  if (!raw) {
    // With no reading, only the temperature shows Error: the raw label keeps its last text and the
    // hub's values are left as they were.
    boxes.lblTemp->setText(QStringLiteral("Error"));
    return;
  }
  boxes.lblRead->setText(QString::number(*raw));
  const Calibration values{ToDouble(boxes.txtC1->text().toStdString(), 0.0),
                           ToDouble(boxes.txtC2->text().toStdString(), 0.0),
                           ToDouble(boxes.txtF->text().toStdString(), 0.0)};
  // Stored before the check below, so a set that yields no temperature still becomes the hub's
  // calibration.
  SetHubCalibration(sensor, values);
  // An empty result means these values give no temperature; the prompt is shown and lblTemp keeps
  // its old text.
  const std::optional<std::int32_t> temperature = CalibratedTemperature(*raw, values);
  if (!temperature) {
    askPrompt({QStringLiteral("Error!"), QStringLiteral("Wrong values!"), PromptIcon::Exclamation});
    return;
  }
  boxes.lblTemp->setText(QString::number(*temperature) + QStringLiteral("ºC"));
}

// Applies the factory values for the chosen type; LabelForm then rewrites all six boxes, replacing
// untested edits on the other sensor's row too, and the test reads the sensor with the new values
// and stores them again.
void frmConfig::LoadDefaults(Sensor sensor, SensorType type) {
  SetHubCalibration(sensor, FactoryCalibration(sensor, type));
  LabelForm();
  TestSensor(sensor);
}

void frmConfig::cmdUtilLaunchNow_Click(std::size_t index) {
  const PortRow& port = ports_[index];
  // -1 means the placeholder is still shown, so there is no command to start.
  if (port.cmbUP->currentIndex() < 0) {
    askPrompt({QStringLiteral("Oops!"), QStringLiteral("Please choose a program"), PromptIcon::Exclamation});
    return;
  }
  const std::string command = port.cmbUP->currentData().toString().toStdString();
  // This port's run-minimized check is passed along; a false result is reported as a missing
  // program.
  if (!StartUtilityProgram(command, port.chkUtilRunMinimized->isChecked()))
    askPrompt({QStringLiteral("Oops!"), QStringLiteral("The requested utility program is missing!"),
               PromptIcon::Exclamation});
}

ConfigChecks frmConfig::checks() const {
  ConfigChecks checks;
  checks.autoStart = chkAutoStart_->isChecked();
  checks.runMinimized = chkRunMinimized_->isChecked();
  for (std::size_t i = 0; i < kUtilityPorts; ++i) {
    checks.autoLaunch[i] = ports_[i].chkUtilAutoLaunch->isChecked();
    checks.launchMinimized[i] = ports_[i].chkUtilRunMinimized->isChecked();
  }
  return checks;
}

// Inverse of checks(): a ConfigChecks read by one and passed to the other leaves the boxes as they
// were.
void frmConfig::setChecks(const ConfigChecks& checks) {
  chkAutoStart_->setChecked(checks.autoStart);
  chkRunMinimized_->setChecked(checks.runMinimized);
  for (std::size_t i = 0; i < kUtilityPorts; ++i) {
    ports_[i].chkUtilAutoLaunch->setChecked(checks.autoLaunch[i]);
    ports_[i].chkUtilRunMinimized->setChecked(checks.launchMinimized[i]);
  }
}

std::array<std::optional<std::string>, kUtilityPorts> frmConfig::selectedPrograms() const {
  std::array<std::optional<std::string>, kUtilityPorts> programs;
  for (std::size_t i = 0; i < kUtilityPorts; ++i) {
    const QComboBox* combo = ports_[i].cmbUP;
    // The item data, not the display name, is returned: the command line stored by
    // fillUtilityLists.
    if (combo->currentIndex() >= 0) programs[i] = combo->currentData().toString().toStdString();
  }
  return programs;
}

std::array<int, kUtilityPorts> frmConfig::selection() const {
  std::array<int, kUtilityPorts> positions{};
  for (std::size_t i = 0; i < kUtilityPorts; ++i) positions[i] = ports_[i].cmbUP->currentIndex();
  return positions;
}

void frmConfig::setSelection(const std::array<int, kUtilityPorts>& positions) {
  // A position of -1 clears the list back to its placeholder.
  for (std::size_t i = 0; i < kUtilityPorts; ++i) ports_[i].cmbUP->setCurrentIndex(positions[i]);
}

// OK accepts; Cancel, Escape and the close box reject.
void frmConfig::done(int r) {
  // Set on every ending before QDialog::done closes the dialog, so result() describes the latest
  // run.
  result_ = r == QDialog::Accepted;
  QDialog::done(r);
}

bool frmConfig::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are screened; every other event, and any key that DroppedCharacter lets
  // through, goes on normally.
  if (event->type() == QEvent::KeyPress && DroppedCharacter(*static_cast<QKeyEvent*>(event), watched)) {
    QApplication::beep();
    // Returning true consumes the key, so the watched widget never sees it.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace orvelix::hub
