/*
 * Builds the modal setup dialog and turns what the user types into checked settings. The
 * constructor creates every widget as a named child of the dialog and puts the step-mode radios
 * and the two probe boxes into button groups. It hooks number fields to DigitKeys, lays out three
 * frames and connects the buttons. Each getter parses its field through readInteger, and a bad
 * entry is rewritten in place with its fallback, so reading a value can change what the dialog
 * shows. The limit-mark and reset buttons act on the focuser at once through SetLimitMark and
 * ResetPositionToMiddle, while done() records whether the dialog ended with OK.
 */
#include "focuser/frm_setup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "common/control_helpers.h"
#include "common/ml_string_module.h"
#include "common/number_fields.h"
#include "common/prompt.h"
#include "common/text_conversions.h"
#include "focuser/build_variant.h"
#include "focuser/inicio.h"
#include "focuser/setup_actions.h"
#include "focuser/temperature_text.h"
#include "runtime/mlruntime/runtime_support.h"

namespace orvelix::focuser {
namespace {

using namespace orvelix::common;

// The controller's speed word: a longer time between steps is refused, and a refused
// setting unlinks the driver at every link.
constexpr std::int32_t kSlowestMoveRate = 65535;

// Sizes the field to the text advance of the widest sample plus 12 pixels of padding. The default
// of eight digits suits most fields, and the eleven-character sample used for the limits fits
// "-2147483648", the widest int32.
QLineEdit* numberField(QWidget* parent, const char* name, const char* widest = "88888888") {
  auto* field = named(new QLineEdit(parent), QLatin1String(name));
  field->setAlignment(Qt::AlignRight);
  field->setFixedWidth(field->fontMetrics().horizontalAdvance(QLatin1String(widest)) + 12);
  return field;
}

// A QLabel parented to the dialog and given the object name, so its text can be set later by
// ApplyTexts.
QLabel* label(QWidget* parent, const char* name) { return named(new QLabel(parent), QLatin1String(name)); }

// The field's integer when it lies within [lowest, highest]; otherwise the field shows
// the fallback again, and that is the value.
template <typename T>
T readInteger(QLineEdit* field, T fallback, T lowest = std::numeric_limits<T>::min(),
              T highest = std::numeric_limits<T>::max()) {
  // Example through MaxStep (fallback 50000, lowest 0): "abc" gives no value, and "-5" fails the
  // lower bound. Either way the field is rewritten to "50000" and 50000 is returned, while "1200"
  // comes back unchanged as 1200.
  const std::optional<T> value = FieldInteger<T>(field->text());
  if (value && *value >= lowest && *value <= highest) return *value;
  field->setText(QString::number(fallback));
  return fallback;
}

// Shared by the limit and reset buttons: a question prompt whose title is the translated string
// with the given id, shown with OK and Cancel buttons.
PromptAnswer askOkCancel(std::int32_t titleId, const char* title, const QString& text) {
  return askPrompt({MlString(titleId, QLatin1String(title)), text, PromptIcon::Question, PromptButtons::OkCancel});
}

}  // namespace

// Members are created in the order the header declares them, all parented to the dialog. No group
// or field is used before its initialiser has run.
frmSetup::frmSetup()
    : fraMotion_(named(new QGroupBox(this), QStringLiteral("fraMotion"))),
      lblMaxStep_(label(this, "lblMaxStep")),
      MaxStepTF_(numberField(this, "MaxStepTF", "88888888888")),
      lblMinStep_(label(this, "lblMinStep")),
      MinStepTF_(numberField(this, "MinStepTF", "88888888888")),
      lblStepSize_(label(this, "lblStepSize")),
      StepSizeTF_(numberField(this, "StepSizeTF")),
      fraLimits_(named(new QGroupBox(this), QStringLiteral("fraLimits"))),
      cmdNowInnerMost_(named(new QPushButton(this), QStringLiteral("cmdNowInnerMost"))),
      cmdNowOuterMost_(named(new QPushButton(this), QStringLiteral("cmdNowOuterMost"))),
      cmdResetPos_(named(new QPushButton(this), QStringLiteral("cmdResetPos"))),
      fraAdvanced_(named(new QGroupBox(this), QStringLiteral("fraAdvanced"))),
      lblAdvancedWarning_(label(this, "lblAdvancedWarning")),
      lblMotorModel_(label(this, "lblMotorModel")),
      cmbMotorModel_(named(new QComboBox(this), QStringLiteral("cmbMotorModel"))),
      chkHalfstep_(named(new QCheckBox(this), QStringLiteral("chkHalfstep"))),
      stepModes_(new QButtonGroup(this)),
      txtMoveRate_(numberField(this, "txtMoveRate", "888888")),
      lblMoveRate_(label(this, "lblMoveRate")),
      lblPower_(label(this, "lblPower")),
      txtMaxDuty_(numberField(this, "txtMaxDuty", "8888")),
      lblMaxDuty_(label(this, "lblMaxDuty")),
      txtStoppedDuty_(numberField(this, "txtStoppedDuty", "8888")),
      lblStoppedDuty_(label(this, "lblStoppedDuty")),
      cmdEnableModifs_(named(new QPushButton(this), QStringLiteral("cmdEnableModifs"))),
      fraTemperature_(named(new QGroupBox(this), QStringLiteral("fraTemperature"))),
      IntProbeCB_(named(new QCheckBox(this), QStringLiteral("IntProbeCB"))),
      IntTempTL_(label(this, "IntTempTL")),
      lblIntDegrees_(label(this, "lblIntDegrees")),
      ExtProbeCB_(named(new QCheckBox(this), QStringLiteral("ExtProbeCB"))),
      ExtTempTL_(label(this, "ExtTempTL")),
      lblExtDegrees_(label(this, "lblExtDegrees")),
      probes_(new QButtonGroup(this)),
      lblMinDelta_(label(this, "lblMinDelta")),
      txtMinDelta_(numberField(this, "txtMinDelta", "888888")),
      txtCheckEvery_(numberField(this, "txtCheckEvery", "888888")),
      lblCheckEvery_(label(this, "lblCheckEvery")),
      chkTPAbsolute_(named(new QCheckBox(this), QStringLiteral("chkTPAbsolute"))),
      chkAlwaysTop_(named(new QCheckBox(this), QStringLiteral("chkAlwaysTop"))),
      lblDriverInfo_(label(this, "lblDriverInfo")),
      cmdOK_(named(new QPushButton(this), QStringLiteral("cmdOK"))),
      cmdCancel_(named(new QPushButton(this), QStringLiteral("cmdCancel"))),
      digitKeys_(new DigitKeys(this)),
      ml_RuntimeSupport(new mlruntime::RuntimeSupport(this)) {
  setObjectName(QStringLiteral("frmSetup"));
  // Modal, so the caller's exec-style run blocks until OK, Cancel or close; see done().
  setModal(true);
  // The names of the motor kinds and wire modes are the same in every language.
  cmbMotorModel_->addItems({QStringLiteral("Unipolar"), QStringLiteral("Bipolar"), QStringLiteral("DC"),
                            QStringLiteral("Step&Dir")});
  // Index order matters: it becomes the button-group id, so it is the number StepMode returns and
  // setStepMode takes.
  const char* modeNames[kStepModes] = {"Motor mode Brindell", "Brindell - inverted", "Motor mode RF/Moonlite",
                                       "RF/Moonlite - inverted"};
  for (int index = 0; index < kStepModes; ++index) {
    // Each radio gets an indexed object name from controlArrayName, so the four buttons stay
    // distinguishable by name.
    optStepMode_[index] =
        named(new QRadioButton(QLatin1String(modeNames[index]), this), controlArrayName("optStepMode", index));
    // The id equals the array index, so checkedId() in StepMode maps straight back to
    // optStepMode_.
    stepModes_->addButton(optStepMode_[index], index);
  }
  // In an exclusive group the two checkboxes act as radio buttons: ticking one unticks the other,
  // and clicking the ticked one does not untick it. With the internal box ticked here, exactly one
  // probe is always chosen, and UseExternalProbe false means internal.
  probes_->addButton(IntProbeCB_);
  probes_->addButton(ExtProbeCB_);
  probes_->setExclusive(true);
  IntProbeCB_->setChecked(true);
  // The checkbox texts end with "(" and these labels close it, so the reading set in
  // IntTempTL_/ExtTempTL_ appears between them.
  lblIntDegrees_->setText(QStringLiteral(" °C )"));
  lblExtDegrees_->setText(QStringLiteral(" °C )"));
  // Until RunSetupDialog shows the readings.
  IntTempTL_->setText(MlString(29, QStringLiteral("99,9º")));
  ExtTempTL_->setText(MlString(30, QStringLiteral("22,2º")));

  // These integer fields get key filtering only; they are read when RunSetupDialog collects the
  // values.
  for (QLineEdit* field : {MaxStepTF_, MinStepTF_, txtMinDelta_, txtCheckEvery_}) digitKeys_->watch(field);
  // The step size also lets '.' and ',' through for decimals. The callbacks read the field on
  // leaving it, so a bad entry is replaced by its fallback right away rather than at OK.
  digitKeys_->watch(StepSizeTF_, [this] { StepSize(); }, QStringLiteral(".,"));
  digitKeys_->watch(txtMaxDuty_, [this] { MaxDuty(); });
  digitKeys_->watch(txtStoppedDuty_, [this] { StoppedDuty(); });
  digitKeys_->watch(txtMoveRate_, [this] { MoveRate(); });
  buildLayout();

  // Both paths end in the done() override, which is what sets result_.
  connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdEnableModifs_, &QPushButton::clicked, this, &frmSetup::cmdEnableModifs_Click);
  connect(cmdNowInnerMost_, &QPushButton::clicked, this, [this] { cmdNowMost_Click(true); });
  connect(cmdNowOuterMost_, &QPushButton::clicked, this, [this] { cmdNowMost_Click(false); });
  connect(cmdResetPos_, &QPushButton::clicked, this, &frmSetup::cmdResetPos_Click);
  // The language must be switched before ApplyTexts, or the texts would be reapplied in the old
  // language.
  connect(ml_RuntimeSupport, &mlruntime::RuntimeSupport::LanguageChanged, this,
          [this](int LanguageID, const QString& Language) {
            MlSetLanguage(LanguageID, Language);
            ApplyTexts();
          });
  // Texts are set once here and again on every language change; the layout has already been built,
  // and its fixed-size constraint lets the dialog resize to the new texts.
  ApplyTexts();
  // The motor fields start locked; only confirming the warning in cmdEnableModifs_Click unlocks
  // them.
  EnableMotorFields(false);
}

frmSetup::~frmSetup() = default;

// Row 0 holds max and min positions, row 1 the step size, and row 2 the limits frame across all
// four columns. Stretching column 2 pushes the right-aligned "Min. pos:" label against its field.
QGroupBox* frmSetup::motionFrame() {
  auto* limits = new QHBoxLayout(fraLimits_);
  limits->setContentsMargins(8, 4, 8, 8);
  limits->addWidget(cmdNowInnerMost_);
  limits->addWidget(cmdNowOuterMost_);
  limits->addWidget(cmdResetPos_);

  auto* grid = new QGridLayout(fraMotion_);
  grid->setHorizontalSpacing(8);
  grid->addWidget(lblMaxStep_, 0, 0);
  grid->addWidget(MaxStepTF_, 0, 1);
  grid->addWidget(lblMinStep_, 0, 2, Qt::AlignRight);
  grid->addWidget(MinStepTF_, 0, 3);
  grid->addWidget(lblStepSize_, 1, 0);
  grid->addWidget(StepSizeTF_, 1, 1);
  grid->addWidget(fraLimits_, 2, 0, 1, 4);
  grid->setColumnStretch(2, 1);
  return fraMotion_;
}

// The warning label is word-wrapped and drawn in dark red through its palette's WindowText colour.
QGroupBox* frmSetup::advancedFrame() {
  lblAdvancedWarning_->setWordWrap(true);
  QPalette warning = lblAdvancedWarning_->palette();
  warning.setColor(QPalette::WindowText, QColor(0xb0, 0x1c, 0x1c));
  lblAdvancedWarning_->setPalette(warning);

  auto* model = new QHBoxLayout;
  model->addWidget(lblMotorModel_);
  model->addWidget(cmbMotorModel_);
  model->addStretch(1);
  model->addWidget(chkHalfstep_);

  auto* modes = new QGridLayout;
  modes->setVerticalSpacing(2);
  // Row is index % 2 and column is index / 2: indexes 0 and 1 fill column 0 and indexes 2 and 3
  // fill column 1, so each motor mode sits above its inverted variant.
  for (int index = 0; index < kStepModes; ++index) modes->addWidget(optStepMode_[index], index % 2, index / 2);

  auto* fields = new QGridLayout;
  fields->setHorizontalSpacing(6);
  fields->addWidget(txtMoveRate_, 0, 0);
  fields->addWidget(lblMoveRate_, 0, 1, 1, 2);
  fields->addWidget(lblPower_, 1, 0, 1, 3);
  fields->addWidget(txtMaxDuty_, 2, 0);
  fields->addWidget(lblMaxDuty_, 2, 1);
  fields->addWidget(txtStoppedDuty_, 3, 0);
  fields->addWidget(lblStoppedDuty_, 3, 1);
  fields->setColumnStretch(2, 1);

  auto* layout = new QVBoxLayout(fraAdvanced_);
  layout->addWidget(lblAdvancedWarning_);
  layout->addLayout(model);
  layout->addLayout(modes);
  layout->addLayout(fields);
  layout->addStretch(1);
  layout->addWidget(cmdEnableModifs_);
  return fraAdvanced_;
}

// Zero horizontal spacing joins the checkbox text, reading and degrees label into one line, e.g.
// "Use INTERNAL sensor  (" "21.5" " °C )".
QGroupBox* frmSetup::temperatureFrame() {
  auto* grid = new QGridLayout(fraTemperature_);
  grid->setHorizontalSpacing(0);
  grid->addWidget(IntProbeCB_, 0, 0);
  grid->addWidget(IntTempTL_, 0, 1, Qt::AlignRight);
  grid->addWidget(lblIntDegrees_, 0, 2);
  grid->addWidget(ExtProbeCB_, 1, 0);
  grid->addWidget(ExtTempTL_, 1, 1, Qt::AlignRight);
  grid->addWidget(lblExtDegrees_, 1, 2);
  grid->setColumnStretch(3, 1);

  auto* delta = new QHBoxLayout;
  delta->addWidget(lblMinDelta_);
  delta->addWidget(txtMinDelta_);
  delta->addStretch(1);
  auto* every = new QHBoxLayout;
  every->addWidget(txtCheckEvery_);
  every->addWidget(lblCheckEvery_);
  every->addStretch(1);
  grid->addLayout(delta, 2, 0, 1, 4);
  grid->addLayout(every, 3, 0, 1, 4);
  grid->addWidget(chkTPAbsolute_, 4, 0, 1, 4);
  return fraTemperature_;
}

// Putting autoDefault off on the action buttons keeps Enter in a field from triggering a limit,
// reset or unlock button; Enter goes to the default OK button instead.
void frmSetup::buildLayout() {
  for (QPushButton* button : {cmdNowInnerMost_, cmdNowOuterMost_, cmdResetPos_, cmdEnableModifs_})
    button->setAutoDefault(false);
  cmdOK_->setDefault(true);

  auto* left = new QVBoxLayout;
  left->addWidget(motionFrame());
  left->addWidget(temperatureFrame());
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addWidget(advancedFrame());

  QFont small = lblDriverInfo_->font();
  // One point smaller than the dialog font, but never below 7 points.
  small.setPointSize(qMax(7, small.pointSize() - 1));
  lblDriverInfo_->setFont(small);
  colourText(lblDriverInfo_, palette().color(QPalette::PlaceholderText));
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(chkAlwaysTop_);
  bottom->addStretch(1);
  bottom->addWidget(cmdOK_);
  bottom->addWidget(cmdCancel_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 10);
  layout->addLayout(columns);
  layout->addLayout(bottom);
  layout->addWidget(lblDriverInfo_);
  // Fixed size: the user cannot resize the dialog, and it tracks its contents' size hint when
  // texts change length.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Every visible string, looked up by id through MlString. The driver info line is the only text
// not looked up, built from the build description and version.
void frmSetup::ApplyTexts() {
  setWindowTitle(MlString(12, QStringLiteral("Configuration")));
  fraMotion_->setTitle(MlString(32, QStringLiteral("Motion related parameters")));
  lblMaxStep_->setText(MlString(91, QStringLiteral("Max. pos:")));
  lblMinStep_->setText(MlString(93, QStringLiteral("Min. pos:")));
  lblStepSize_->setText(MlString(41, QStringLiteral("Dist/step (microns):")));
  fraLimits_->setTitle(MlString(34, QStringLiteral("Set limits")));
  cmdNowInnerMost_->setText(MlString(35, QStringLiteral("Set innermost")));
  cmdNowInnerMost_->setToolTip(MlString(95, QStringLiteral("Set when focuser is (almost) fully racked in")));
  cmdNowOuterMost_->setText(MlString(36, QStringLiteral("Set outermost")));
  cmdNowOuterMost_->setToolTip(MlString(96, QStringLiteral("Set when focuser is (almost) fully racked out")));
  cmdResetPos_->setText(MlString(37, QStringLiteral("Reset position")));
  cmdResetPos_->setToolTip(MlString(97, QStringLiteral("Will set the focuser at 1/2 Max. position")));

  fraAdvanced_->setTitle(MlString(68, QStringLiteral("Advanced parameters - do not change unless sure!")));
  lblAdvancedWarning_->setText(
      MlString(69, QStringLiteral("Please don't touch these unless you are sure of what you are doing")));
  lblMotorModel_->setText(MlString(71, QStringLiteral("Motor Model")));
  chkHalfstep_->setText(MlString(72, QStringLiteral("HalfStep mode")));
  chkHalfstep_->setToolTip(MlString(73, QStringLiteral("Takes two pulses to move one step. Smoother. ...")));
  lblMoveRate_->setText(MlString(74, QStringLiteral("miliseconds between steps")));
  txtMoveRate_->setToolTip(MlString(75, QStringLiteral("time (ms) between steps. 10 is a good value to start.")));
  lblPower_->setText(MlString(80, QStringLiteral("% Power")));
  lblMaxDuty_->setText(MlString(79, QStringLiteral("... while moving")));
  txtMaxDuty_->setToolTip(MlString(81, QStringLiteral("How much power of the supply will go to the motor while moving")));
  lblStoppedDuty_->setText(MlString(77, QStringLiteral("... while stopped")));
  txtStoppedDuty_->setToolTip(MlString(78, QStringLiteral("... power for the stopped motor. 0 for most cases. ...")));
  cmdEnableModifs_->setText(MlString(70, QStringLiteral("Enable modifications to these parameters")));

  fraTemperature_->setTitle(MlString(26, QStringLiteral("Temperature control parameters")));
  IntProbeCB_->setText(MlString(27, QStringLiteral("Use INTERNAL sensor  (")));
  IntProbeCB_->setToolTip(MlString(88, QStringLiteral("Check to use the internal temp. sensor")));
  ExtProbeCB_->setText(MlString(28, QStringLiteral("Use EXTERNAL sensor (")));
  ExtProbeCB_->setToolTip(MlString(89, QStringLiteral("Check to use the external temp. sensor")));
  lblMinDelta_->setText(MlString(82, QStringLiteral("Ignore delta < ")));
  txtMinDelta_->setToolTip(MlString(83, QStringLiteral("Temp. variation should be greater than this number ...")));
  lblCheckEvery_->setText(MlString(92, QStringLiteral("Secs between compensations")));
  txtCheckEvery_->setToolTip(MlString(85, QStringLiteral("Once adjusted, it won't check again until ...")));
  chkTPAbsolute_->setText(MlString(86, QStringLiteral("Temp comp profiles are absolute")));
  chkTPAbsolute_->setToolTip(MlString(87, QStringLiteral("When temp. comp. is active, it will go straigh ...")));

  chkAlwaysTop_->setText(MlString(44, QStringLiteral("Main window always shown")));
  chkAlwaysTop_->setToolTip(MlString(45, QStringLiteral("Click to have the windows always visible")));
  // Driver info shows the build variant's description and the compiled-in version, e.g.
  // "<description> Version <version>".
  lblDriverInfo_->setText(QStringLiteral("%1 Version %2").arg(QLatin1String(ThisBuild().description),
                                                              QStringLiteral(ORVELIX_VERSION)));
  cmdOK_->setText(MlString(42, QStringLiteral("&OK")));
  cmdCancel_->setText(MlString(43, QStringLiteral("&Cancel")));
}

// The step-mode radios are in a std::array, so they are handled in a second loop over all
// kStepModes buttons.
void frmSetup::EnableMotorFields(bool enabled) {
  for (QWidget* field : std::initializer_list<QWidget*>{txtMaxDuty_, txtStoppedDuty_, txtMoveRate_, cmbMotorModel_,
                                                        chkHalfstep_})
    field->setEnabled(enabled);
  for (QRadioButton* option : optStepMode_) option->setEnabled(enabled);
}

// Limits may be any int32 from 0 up; a bad max shows "50000" again, a bad min "0".
std::int32_t frmSetup::MaxStep() { return readInteger<std::int32_t>(MaxStepTF_, 50000, 0); }
void frmSetup::setMaxStep(std::int32_t value) { MaxStepTF_->setText(QString::number(value)); }
std::int32_t frmSetup::MinStep() { return readInteger<std::int32_t>(MinStepTF_, 0, 0); }
void frmSetup::setMinStep(std::int32_t value) { MinStepTF_->setText(QString::number(value)); }

double frmSetup::StepSize() {
  const double value = ToDouble(StepSizeTF_->text().toStdString(), std::nan(""));
  if (!std::isnan(value)) return value;
  StepSizeTF_->setText(QStringLiteral("2"));
  return 2.0;
}
// DoubleToText gives the text the field shows, the format StepSize parses back.
void frmSetup::setStepSize(double value) { StepSizeTF_->setText(QString::fromStdString(DoubleToText(value))); }

// Outside 0..100 % the moving power is full power, the holding power none.
std::int32_t frmSetup::MaxDuty() { return readInteger<std::int32_t>(txtMaxDuty_, 100, 0, 100); }
void frmSetup::setMaxDuty(std::int32_t percent) { txtMaxDuty_->setText(QString::number(percent)); }
std::int32_t frmSetup::StoppedDuty() { return readInteger<std::int32_t>(txtStoppedDuty_, 0, 0, 100); }
void frmSetup::setStoppedDuty(std::int32_t percent) { txtStoppedDuty_->setText(QString::number(percent)); }

// A negative rate is clamped to 0 rather than replaced by the fallback. Example: "-3" reads 0,
// "70000" is above kSlowestMoveRate and reads 10 with the field reset, and "25" reads 25.
std::int32_t frmSetup::MoveRate() {
  const std::optional<std::int32_t> value = FieldInteger<std::int32_t>(txtMoveRate_->text());
  if (value && *value < 0) {
    txtMoveRate_->setText(QStringLiteral("0"));
    return 0;
  }
  return readInteger<std::int32_t>(txtMoveRate_, 10, 0, kSlowestMoveRate);
}
void frmSetup::setMoveRate(std::int32_t value) { txtMoveRate_->setText(QString::number(value)); }

// No range besides int16's own; a bad entry reads 1800 seconds for the check interval and 1 for
// the minimum delta.
std::int16_t frmSetup::CheckEvery() { return readInteger<std::int16_t>(txtCheckEvery_, 1800); }
void frmSetup::setCheckEvery(std::int16_t value) { txtCheckEvery_->setText(QString::number(value)); }
std::int16_t frmSetup::MinDelta() { return readInteger<std::int16_t>(txtMinDelta_, 1); }
void frmSetup::setMinDelta(std::int16_t value) { txtMinDelta_->setText(QString::number(value)); }

bool frmSetup::TCAbsolute() const { return chkTPAbsolute_->isChecked(); }
void frmSetup::setTCAbsolute(bool value) { chkTPAbsolute_->setChecked(value); }
// currentIndex() is -1 with no selection; max() turns that into 0, the "Unipolar" entry.
std::int32_t frmSetup::motorModel() const { return std::max(0, cmbMotorModel_->currentIndex()); }
void frmSetup::setMotorModel(std::int32_t index) { cmbMotorModel_->setCurrentIndex(index); }
bool frmSetup::halfstep() const { return chkHalfstep_->isChecked(); }
void frmSetup::setHalfstep(bool value) { chkHalfstep_->setChecked(value); }
// checkedId() is -1 when no radio is ticked, so an untouched group reads as mode 0.
std::int32_t frmSetup::StepMode() const { return std::max(0, stepModes_->checkedId()); }
void frmSetup::setStepMode(std::int32_t index) {
  // An index outside 0..3 is ignored, leaving whatever radio was ticked before (or none).
  if (index >= 0 && index < kStepModes) optStepMode_[index]->setChecked(true);
}
bool frmSetup::UseExternalProbe() const { return ExtProbeCB_->isChecked(); }
// Ticking one box is enough; the exclusive group unticks the other.
void frmSetup::setUseExternalProbe(bool external) { (external ? ExtProbeCB_ : IntProbeCB_)->setChecked(true); }
bool frmSetup::AlwaysOnTop() const { return chkAlwaysTop_->isChecked(); }
void frmSetup::setAlwaysOnTop(bool value) { chkAlwaysTop_->setChecked(value); }
// TemperatureText formats the reading for the label between the checkbox text and " °C )".
void frmSetup::setIntTempValue(double temperature) { IntTempTL_->setText(TemperatureText(temperature)); }
void frmSetup::setExtTempValue(double temperature) { ExtTempTL_->setText(TemperatureText(temperature)); }

// accept, reject and closing the window all pass through done(), so result_ is set before the base
// class ends the dialog.
void frmSetup::done(int result) {
  result_ = result == QDialog::Accepted;
  QDialog::done(result);
}

// The four warning lines are joined with newlines into one message; only OK unlocks the fields,
// and Cancel leaves them as they were.
void frmSetup::cmdEnableModifs_Click() {
  const QString text = MlString(99, QStringLiteral("This will enable you to FREELY change these parameters.")) +
                       QLatin1Char('\n') +
                       MlString(100, QStringLiteral("Please check the tool tips passing the mouse over all fields.")) +
                       QLatin1Char('\n') +
                       MlString(101, QStringLiteral("There is REAL RISK of damaging the motor if not properly set!")) +
                       QLatin1Char('\n') + MlString(102, QStringLiteral("Are you sure you want to proceed?"));
  if (askPrompt({MlString(98, QStringLiteral("Please read carefully")), text, PromptIcon::Exclamation,
                 PromptButtons::OkCancel}) == PromptAnswer::Ok)
    EnableMotorFields(true);
}

// Shared by both limit buttons; inner picks the innermost texts and LimitMark::Inner. The mark is
// sent before any range is known: an empty result means the opposite mark is still missing, and
// only a second mark yields both limits.
void frmSetup::cmdNowMost_Click(bool inner) {
  const QString question = inner ? MlString(103, QStringLiteral("This will set the current position as the INNER ..."))
                                 : MlString(110, QStringLiteral("This will set the current position as the OUTER ..."));
  if (askOkCancel(104, "Are you sure you want to set this mark?", question) != PromptAnswer::Ok) return;
  // The mark goes to the focuser at once, before OK or Cancel, so cancelling the dialog does not
  // undo it.
  const std::optional<FocuserLimits> limits = SetLimitMark(inner ? LimitMark::Inner : LimitMark::Outer);
  if (!limits) {
    askPrompt({MlString(106, QStringLiteral("Please note")),
               inner ? MlString(105, QStringLiteral("This limit won't be updated until the 'Outer' one has been set"))
                     : MlString(111, QStringLiteral("This limit won't be updated until the 'Inner' one has been set"))});
    return;
  }
  askPrompt({MlString(109, QStringLiteral("Calibration done")),
             MlString(107, QStringLiteral("Both limits set - motion will be limited from now on")) + QLatin1Char('\n') +
                 MlString(108, QStringLiteral("You can change this later using the Min and Max pos fields above"))});
  // Whichever mark came last, OK must store the limits the marks set.
  setMaxStep(limits->max);
  // Only the fields change here; the limits reach the settings when the dialog is accepted.
  setMinStep(limits->min);
}

// Asks first; Cancel leaves the position untouched.
void frmSetup::cmdResetPos_Click() {
  const QString question = MlString(112, QStringLiteral("This will set the current position as")) + QLatin1Char('\n') +
                           MlString(113, QStringLiteral("in the middle of the whole range of the motor."));
  if (askOkCancel(114, "Are you sure?", question) != PromptAnswer::Ok) return;
  // Reads the current field values, not the stored settings, so an unsaved edit to the limits
  // takes part. A bad entry is also rewritten with its fallback before the reset runs.
  const std::int32_t minStep = MinStep();
  const std::int32_t maxStep = MaxStep();
  // The limits are captured by reference, but the lambda runs inside WithoutClient before this
  // method returns, while both locals still exist.
  WithoutClient([&] { ResetPositionToMiddle(minStep, maxStep); });
}

}  // namespace orvelix::focuser
