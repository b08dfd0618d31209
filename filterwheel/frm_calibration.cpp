/*
 * Builds and drives the calibration dialog: a motor panel with the current position, a typed goto
 * value and jog buttons, eight slot rows, and two operating-mode options. Every action works on
 * the shared wheel() record: gotos, jogs and set-position go to the Owc calls, copies write into
 * SlotPos, and a mode choice goes to MotionSetMode. The loading_ flag is raised whenever the
 * dialog fills its own controls, so the click and toggle handlers ignore those changes.
 * calibrationOpen is true from construction until done() clears it, and done() also stops the
 * dialog following language changes.
 */
#include "filterwheel/frm_calibration.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "common/brin_utils.h"
#include "common/control_helpers.h"
#include "common/ml_string_module.h"
#include "common/prompt.h"
#include "filterwheel/artwork.h"
#include "filterwheel/filter_wheel_state.h"
#include "filterwheel/motion_mod.h"
#include "filterwheel/slot_texts.h"
#include "filterwheel/outer_world_control.h"
#include "runtime/mlruntime/runtime_support.h"

namespace orvelix::filterwheel {
namespace {

using namespace orvelix::common;

// Shown in a row whose slot is untaught, in place of a number.
const QString kNoPosition = QStringLiteral(" ---- ");

// Reports a refused input through askPrompt, with the text of textId in the current language or
// the English given as fallback.
void tell(std::int32_t textId, const char* english) { askPrompt({QString(), MlString(textId, QLatin1String(english))}); }

// The typed position, or -1 for anything that is no position (negative, not a number,
// beyond 32 bits).
std::int32_t TypedPosition(const QLineEdit* box) { return ToLong(box->text().toStdString(), -1); }

}  // namespace

// Every control is created as a child of the dialog, so Qt deletes it with the dialog; the rows
// and mode options are made in the body.
frmCalibration::frmCalibration()
    : txtCurPos_(named(new QLineEdit(this), QStringLiteral("txtCurPos"))),
      txtGotoPos_(named(new QLineEdit(this), QStringLiteral("txtGotoPos"))),
      btn_Goto_(named(new QPushButton(this), QStringLiteral("btn_Goto"))),
      btn_SetPos_(named(new QPushButton(this), QStringLiteral("btn_SetPos"))),
      btnLeftLeft_(named(new QPushButton(this), QStringLiteral("btnLeftLeft"))),
      btnLeft_(named(new QPushButton(this), QStringLiteral("btnLeft"))),
      btnRight_(named(new QPushButton(this), QStringLiteral("btnRight"))),
      btnRightRight_(named(new QPushButton(this), QStringLiteral("btnRightRight"))),
      txtMoving_(named(new QLabel(this), QStringLiteral("txtMoving"))),
      Label1_(named(new QLabel(this), QStringLiteral("Label1"))),
      Label3_(named(new QLabel(this), QStringLiteral("Label3"))),
      Label4_(named(new QLabel(this), QStringLiteral("Label4"))),
      ml_RuntimeSupport(new mlruntime::RuntimeSupport(this)) {
  setObjectName(QStringLiteral("frmCalibration"));
  setWindowIcon(FilterWheelIcon());
  txtCurPos_->setReadOnly(true);
  for (std::size_t i = 0; i < kCalibrationRows; ++i) {
    rows_[i] = {named(new QLabel(this), controlArrayName("Label2", i)), named(new QLabel(this), controlArrayName("txtSlotPos", i)),
                named(new QCheckBox(this), controlArrayName("chkValid", i)),
                named(new QPushButton(this), controlArrayName("btnCopyPosToSlot", i)),
                named(new QPushButton(this), controlArrayName("btnMoveToSlot", i))};
    // Each lambda captures its row index, which is also the index into SlotPos used by the
    // handlers.
    connect(rows_[i].chkValid, &QCheckBox::clicked, this, [this, i] { chkValid_Click(i); });
    connect(rows_[i].btnCopyPosToSlot, &QPushButton::clicked, this, [this, i] { btnCopyPosToSlot_Click(i); });
    connect(rows_[i].btnMoveToSlot, &QPushButton::clicked, this, [this, i] { btnMoveToSlot_Click(i); });
  }
  // The group makes the two options exclusive; their ids are the mode values, which also index
  // rdb_OperatingMode_.
  auto* modes = new QButtonGroup(this);
  for (std::int16_t mode : {kStepperMode, kAtikMode}) {
    rdb_OperatingMode_[mode] = named(new QRadioButton(this), controlArrayName("rdb_OperatingMode", mode));
    modes->addButton(rdb_OperatingMode_[mode], mode);
    // Only a change of option sets a mode: a click on the chosen one does nothing.
    connect(rdb_OperatingMode_[mode], &QRadioButton::toggled, this, [this, mode](bool chosen) {
      if (chosen) rdb_OperatingMode_Click(mode);
    });
  }
  buildLayout();

  connect(btn_Goto_, &QPushButton::clicked, this, &frmCalibration::btn_Goto_Click);
  connect(btn_SetPos_, &QPushButton::clicked, this, &frmCalibration::btn_SetPos_Click);
  // Steps of 100 and 10 each way; Jog clamps the result to the valid range.
  connect(btnLeftLeft_, &QPushButton::clicked, this, [this] { Jog(-100); });
  connect(btnLeft_, &QPushButton::clicked, this, [this] { Jog(-10); });
  connect(btnRight_, &QPushButton::clicked, this, [this] { Jog(10); });
  connect(btnRightRight_, &QPushButton::clicked, this, [this] { Jog(100); });
  // A language change redraws every caption, then the rows, because ApplyTexts leaves placeholders
  // in them.
  connect(ml_RuntimeSupport, &mlruntime::RuntimeSupport::LanguageChanged, this,
          [this](int LanguageID, const QString& Language) {
            MlSetLanguage(LanguageID, Language);
            wheel().language = LanguageID;
            ApplyTexts();
            // The texts of load would hide what was taught until the window opens again.
            loading_ = true;
            for (std::size_t i = 0; i < kCalibrationRows; ++i) ShowRow(i);
            loading_ = false;
          });

  ApplyTexts();
  // The starting goto value comes from the language texts, with 0 as fallback.
  txtGotoPos_->setText(MlString(15, QStringLiteral("0")));
  FilterWheelState& w = wheel();
  // Covers the mode selection and the row display below, so the toggle caused by setChecked does
  // not reach MotionSetMode.
  loading_ = true;
  txtMoving_->clear();
  // Replaces the placeholder caption ApplyTexts put into the position box.
  txtCurPos_->setText(QString::number(w.Position));
  // Cleared only in done().
  w.calibrationOpen = true;
  // Selecting the option shows the mode; it does not set it again.
  if (w.OperatingMode == kStepperMode || w.OperatingMode == kAtikMode)
    rdb_OperatingMode_[w.OperatingMode]->setChecked(true);
  for (std::size_t i = 0; i < kCalibrationRows; ++i) ShowRow(i);
  loading_ = false;
}

frmCalibration::~frmCalibration() = default;

void frmCalibration::buildLayout() {
  // Stacks four blocks vertically (motor panel, jog row, slot table, mode options), with two rules
  // between them; SetFixedSize keeps the dialog at the size its layout needs.
  QFont bold = Label1_->font();
  bold.setBold(true);
  Label1_->setFont(bold);
  txtCurPos_->setAlignment(Qt::AlignRight);
  txtCurPos_->setFixedWidth(80);
  txtGotoPos_->setAlignment(Qt::AlignRight);
  txtGotoPos_->setFixedWidth(80);
  QFont italic = txtMoving_->font();
  italic.setItalic(true);
  txtMoving_->setFont(italic);
  txtMoving_->setMinimumWidth(90);

  auto* motor = new QGridLayout;
  motor->setHorizontalSpacing(6);
  motor->addWidget(txtCurPos_, 0, 0);
  motor->addWidget(txtMoving_, 0, 1, 1, 2);
  motor->addWidget(txtGotoPos_, 1, 0);
  motor->addWidget(btn_Goto_, 1, 1);
  motor->addWidget(btn_SetPos_, 1, 2);
  auto* jog = new QHBoxLayout;
  jog->setSpacing(4);
  for (QPushButton* button : {btnLeftLeft_, btnLeft_, btnRight_, btnRightRight_}) {
    button->setFixedWidth(40);
    jog->addWidget(button);
  }
  jog->addStretch(1);

  // The check box is as wide as its box: its caption stays out of sight.
  const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, rows_[0].chkValid);
  auto* table = new QGridLayout;
  table->setHorizontalSpacing(8);
  table->setVerticalSpacing(3);
  table->addWidget(Label1_, 0, 0, 1, 2);
  for (std::size_t i = 0; i < kCalibrationRows; ++i) {
    // The heading takes the first grid row, so row i goes on grid row i + 1.
    const int line = static_cast<int>(i) + 1;
    Row& row = rows_[i];
    row.Label2->setAlignment(Qt::AlignCenter);
    row.txtSlotPos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.txtSlotPos->setMinimumWidth(56);
    row.chkValid->setFixedWidth(indicator + 2);
    table->addWidget(row.Label2, line, 0);
    table->addWidget(row.txtSlotPos, line, 1);
    table->addWidget(row.chkValid, line, 2);
    table->addWidget(row.btnCopyPosToSlot, line, 3);
    table->addWidget(row.btnMoveToSlot, line, 4);
  }

  auto* modes = new QGridLayout;
  modes->setHorizontalSpacing(4);
  // Index 0 is kStepperMode and index 1 is kAtikMode, each paired with its caption label.
  modes->addWidget(rdb_OperatingMode_[0], 0, 0);
  modes->addWidget(Label3_, 0, 1);
  modes->addWidget(rdb_OperatingMode_[1], 1, 0);
  modes->addWidget(Label4_, 1, 1);
  modes->setColumnStretch(1, 1);

  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  auto* rule2 = new QFrame(this);
  rule2->setFrameShape(QFrame::HLine);
  rule2->setFrameShadow(QFrame::Sunken);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->addLayout(motor);
  layout->addLayout(jog);
  layout->addWidget(rule);
  layout->addLayout(table);
  layout->addWidget(rule2);
  layout->addLayout(modes);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Sets every caption from the language texts, with English fallbacks. Some of them are
// placeholders ("position", "... loading ...", "Label3") that the constructor, ShowRow or Refresh
// replace afterwards.
void frmCalibration::ApplyTexts() {
  setWindowTitle(MlString(12, QStringLiteral("Filter wheel calibration")));
  txtCurPos_->setText(MlString(23, QStringLiteral("position")));
  btn_Goto_->setText(MlString(22, QStringLiteral("Go To")));
  btn_SetPos_->setText(MlString(52, QStringLiteral("Set pos")));
  btnLeftLeft_->setText(MlString(21, QStringLiteral("<<")));
  btnLeft_->setText(MlString(20, QStringLiteral("<")));
  btnRight_->setText(MlString(19, QStringLiteral(">")));
  btnRightRight_->setText(MlString(18, QStringLiteral(">>")));
  txtMoving_->setText(MlString(24, QStringLiteral("... loading ...")));
  Label1_->setText(MlString(34, QStringLiteral("Filter slot")));
  for (std::size_t i = 0; i < kCalibrationRows; ++i) {
    Row& row = rows_[i];
    row.Label2->setText(SlotNumberText(i));
    row.txtSlotPos->setText(MlString(25, QStringLiteral("Label3")));
    row.chkValid->setText(MlString(14, QStringLiteral("Check1")));
    row.btnCopyPosToSlot->setText(MlString(17, QStringLiteral("Copy pos to slot")));
    row.btnMoveToSlot->setText(MlString(16, QStringLiteral("Move To slot")));
  }
  Label3_->setText(MlString(46, QStringLiteral("Stepper FW")));
  Label4_->setText(MlString(45, QStringLiteral("ATIK MFW native")));
}

// A row is taught exactly when its position is not kUntaught. A taught row shows the number, is
// checked and can be moved to. An untaught row shows dashes, is unchecked and has its move button
// disabled. Every caller raises loading_ around it.
void frmCalibration::ShowRow(std::size_t i) {
  const std::int16_t position = wheel().SlotPos[i];
  const bool valid = position != kUntaught;
  Row& row = rows_[i];
  row.txtSlotPos->setText(valid ? QString::number(position) : kNoPosition);
  row.chkValid->setChecked(valid);
  row.btnMoveToSlot->setEnabled(valid);
}

// Called on each hand box tick. It shows the last polled position. The moving text appears only
// while a goto runs, and it also replaces the "Moving..." that a slot button set.
void frmCalibration::Refresh() {
  const FilterWheelState& w = wheel();
  txtCurPos_->setText(QString::number(w.Position));
  txtMoving_->setText(w.moving ? MlString(67, QStringLiteral("moving ...")) : QString());
}

// Runs however the dialog ends. Dropping the language connection stops a closing dialog from
// redrawing its rows.
void frmCalibration::done(int result) {
  wheel().calibrationOpen = false;
  disconnect(ml_RuntimeSupport, nullptr, this, nullptr);
  QDialog::done(result);
}

// A negative, unparsable or oversized text is refused with a message and nothing is sent.
void frmCalibration::btn_Goto_Click() {
  const std::int32_t position = TypedPosition(txtGotoPos_);
  if (position < 0) return tell(57, "Incorrect position");
  OwcGoto(position);
}

// Applies the same check as Go To before handing the value to OwcSetPosition.
void frmCalibration::btn_SetPos_Click() {
  const std::int32_t position = TypedPosition(txtGotoPos_);
  if (position < 0) return tell(57, "Incorrect position");
  OwcSetPosition(position);
}

// From the last polled position, not the last target: a jog during a goto starts from
// where the motor is. Downwards never below 0; upwards as far as a position goes.
void frmCalibration::Jog(std::int32_t steps) {
  // The 64-bit sum cannot overflow. Example: Position 50 with steps -100 gives -50, raised to 0.
  // Position 2147483600 with steps 100 gives 2147483700, capped at 2147483647.
  std::int64_t wanted = std::int64_t{wheel().Position} + steps;
  if (steps < 0) wanted = std::max<std::int64_t>(wanted, 0);
  OwcGoto(static_cast<std::int32_t>(std::min<std::int64_t>(wanted, std::numeric_limits<std::int32_t>::max())));
}

void frmCalibration::btnCopyPosToSlot_Click(std::size_t i) {
  const std::int32_t position = wheel().Position;
  // A negative polled position is ignored without a message.
  if (position < 0) return;
  // A taught position is 16 bits wide.
  if (position > std::numeric_limits<std::int16_t>::max()) return tell(57, "Incorrect position");
  loading_ = true;
  // The position is taught in memory only; it reaches the settings when SaveSettings runs.
  wheel().SlotPos[i] = static_cast<std::int16_t>(position);
  ShowRow(i);
  loading_ = false;
}

// An untaught slot is refused with a message. Otherwise a goto to the taught position starts, and
// its text stands until the next Refresh replaces it.
void frmCalibration::btnMoveToSlot_Click(std::size_t i) {
  const std::int16_t position = wheel().SlotPos[i];
  if (position == kUntaught) return tell(59, "Invalid position");
  OwcGoto(position);
  txtMoving_->setText(MlString(58, QStringLiteral("Moving...")));
}

// A click never validates a slot (only teaching does), and a slot without a position
// takes the positions of all later slots with it.
void frmCalibration::chkValid_Click(std::size_t i) {
  // Ignores clicks while the dialog fills itself. Example: a click on index 2 sets indexes 2
  // through 7 to untaught and redraws each of them.
  if (loading_) return;
  loading_ = true;
  for (std::size_t row = i; row < kCalibrationRows; ++row) {
    wheel().SlotPos[row] = kUntaught;
    ShowRow(row);
  }
  loading_ = false;
}

void frmCalibration::rdb_OperatingMode_Click(std::int16_t mode) {
  // Ignores the toggle from the constructor's setChecked; only a user's choice reaches
  // MotionSetMode.
  if (loading_) return;
  MotionSetMode(mode);
}

}  // namespace orvelix::filterwheel
