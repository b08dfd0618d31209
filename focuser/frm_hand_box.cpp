/*
 * Builds the hand box, the driver's main window: position and temperature readouts, the sensor and
 * last-move labels, the motion controls, the compensation check box and buttons to the other
 * windows. Its buttons and fields hand their work to the move and compensation functions, which
 * read and write the driver record. Other code calls Position, temp, TempComp and the Show methods
 * to change what it displays. A 250 ms timer runs TimerTick once it is started, and the step
 * increment lives in the record's ButtonStepInc, fed by the step field and the scroll bar. Only
 * the first close runs the driver shutdown.
 */
#include "focuser/frm_hand_box.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "common/clickable_label.h"
#include "common/control_helpers.h"
#include "common/driver/web_logos.h"
#include "common/driver/web_sites.h"
#include "common/ml_string_module.h"
#include "common/number_fields.h"
#include "common/prompt.h"
#include "common/windows_api.h"
#include "focuser/build_variant.h"
#include "focuser/display_trace.h"
#include "focuser/focuser_state.h"
#include "focuser/frm_about.h"
#include "focuser/hand_box_moves.h"
#include "focuser/inicio.h"
#include "focuser/outer_world_control.h"
#include "focuser/temp_comp.h"
#include "focuser/temperature_text.h"
#include "runtime/mlruntime/runtime_support.h"

namespace orvelix::focuser {
namespace {

using namespace orvelix::common;

// The quarter-second period of the timer whose ticks run TimerTick.
constexpr int kTimerIntervalMs = 250;
// scrollSteps gives the steps 1, 6, ..., 51.
constexpr int kScrollPositions = 10;
// A bar value v stands for step 5v+1: 0 gives 1, 5 gives 26 and 10 gives 51.
constexpr int kStepsPerScrollPosition = 5;
// What txtStepInc falls back to when it holds no 16-bit number.
constexpr std::int16_t kDefaultStepInc = 26;

void sunken(QLabel* label) {
  label->setFrameShape(QFrame::StyledPanel);
  label->setFrameShadow(QFrame::Sunken);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMargin(3);
}

// The buttons are made non-auto-default, so giving one focus does not make it the button that
// Return presses.
QPushButton* button(QWidget* parent, const char* name) {
  auto* created = named(new QPushButton(parent), QLatin1String(name));
  created->setAutoDefault(false);
  return created;
}

}  // namespace

// Every child is named for findChild. Both fields are handed to digitKeys_, the step field with
// txtStepInc_LostFocus as its callback. A range of 0 to 10 with page step 1 keeps the bar on the
// eleven values that map to steps.
frmHandBox::frmHandBox()
    : lblPositionCaption_(named(new QLabel(this), QStringLiteral("lblPositionCaption"))),
      PositionTF_(named(new QLabel(this), QStringLiteral("PositionTF"))),
      lblTemperatureCaption_(named(new QLabel(this), QStringLiteral("lblTemperatureCaption"))),
      TempTF_(named(new QLabel(this), QStringLiteral("TempTF"))),
      TempL_(named(new QLabel(this), QStringLiteral("TempL"))),
      lbWhichProbe_(named(new QLabel(this), QStringLiteral("lbWhichProbe"))),
      lblLastMoveCaption_(named(new QLabel(this), QStringLiteral("lblLastMoveCaption"))),
      lbLastMove_(named(new QLabel(this), QStringLiteral("lbLastMove"))),
      lblProfile_(named(new QLabel(this), QStringLiteral("lblProfile"))),
      MoveFrame_(named(new QGroupBox(this), QStringLiteral("MoveFrame"))),
      cmdIn_(button(this, "cmdIn")),
      cmdOut_(button(this, "cmdOut")),
      txtStepInc_(named(new QLineEdit(this), QStringLiteral("txtStepInc"))),
      scrollSteps_(named(new QScrollBar(Qt::Horizontal, this), QStringLiteral("scrollSteps"))),
      cmdContIN_(button(this, "cmdContIN")),
      cmdContOUT_(button(this, "cmdContOUT")),
      txtGoto_(named(new QLineEdit(this), QStringLiteral("txtGoto"))),
      cmdGoto_(button(this, "cmdGoto")),
      TempCompCB_(named(new QCheckBox(this), QStringLiteral("TempCompCB"))),
      cmdTempCompProf_(button(this, "cmdTempCompProf")),
      cmdSetup_(button(this, "cmdSetup")),
      AboutButton_(button(this, "AboutButton")),
      picASCOM_(named(new ClickableLabel(this), QStringLiteral("picASCOM"))),
      imgMaker_(named(new ClickableLabel(this), QStringLiteral("imgMaker"))),
      timer_(named(new QTimer(this), QStringLiteral("timer"))),
      digitKeys_(new DigitKeys(this)),
      ml_RuntimeSupport(new mlruntime::RuntimeSupport(this)) {
  setObjectName(QStringLiteral("frmHandBox"));
  timer_->setInterval(kTimerIntervalMs);
  scrollSteps_->setRange(0, kScrollPositions);
  scrollSteps_->setPageStep(1);
  digitKeys_->watch(txtStepInc_, [this] { txtStepInc_LostFocus(); });
  digitKeys_->watch(txtGoto_);
  buildLayout();

  // Only the tick handler is connected here; nothing in the constructor starts the timer.
  connect(timer_, &QTimer::timeout, this, [] { TimerTick(); });
  // The one-step and continuous moves start when the button goes down, as a user
  // holding it expects; a continuous move ends when it comes up.
  connect(cmdIn_, &QPushButton::pressed, this, [] { StepIn(focuser().ButtonStepInc); });
  connect(cmdOut_, &QPushButton::pressed, this, [] { StepOut(focuser().ButtonStepInc); });
  connect(cmdContIN_, &QPushButton::pressed, this, [] { RunToLimit(true); });
  connect(cmdContOUT_, &QPushButton::pressed, this, [] { RunToLimit(false); });
  // Both continuous buttons share one release handler, which halts whichever move is running.
  connect(cmdContIN_, &QPushButton::released, this, &frmHandBox::ContinuousMove_Up);
  connect(cmdContOUT_, &QPushButton::released, this, &frmHandBox::ContinuousMove_Up);
  connect(cmdGoto_, &QPushButton::clicked, this, &frmHandBox::cmdGoto_Click);
  connect(scrollSteps_, &QScrollBar::valueChanged, this, &frmHandBox::scrollSteps_Change);
  // toggled also fires when TempComp changes the tick from code, so a client's switch also runs
  // through TempCompCB_Click.
  connect(TempCompCB_, &QCheckBox::toggled, this, &frmHandBox::TempCompCB_Click);
  connect(cmdTempCompProf_, &QPushButton::clicked, this, [] { RunProfileWindow(); });
  connect(cmdSetup_, &QPushButton::clicked, this, [] { WithoutClient(RunSetupDialog); });
  connect(AboutButton_, &QPushButton::clicked, this, [] { ShowAboutWindow(); });
  picASCOM_->onClick([] { OpenDocument(QString::fromLatin1(kAscomWebSite)); });
  imgMaker_->onClick([] { OpenDocument(QString::fromLatin1(kMakerWebSite)); });
  connect(ml_RuntimeSupport, &mlruntime::RuntimeSupport::LanguageChanged, this,
          [this](int LanguageID, const QString& Language) {
            MlSetLanguage(LanguageID, Language);
            ApplyTexts();
          });

  // Set only here, because ApplyTexts does not touch this label; later texts come from
  // ShowLastMove.
  ShowText(lbLastMove_, MlString(17, QStringLiteral("Int")));
  ApplyTexts();
  // The buttons start enabled or disabled according to the record's compensation flag as it stands
  // at construction.
  RefreshEnableState();
}

frmHandBox::~frmHandBox() = default;

QGroupBox* frmHandBox::motionFrame() {
  txtStepInc_->setAlignment(Qt::AlignCenter);
  // Wide enough for six digits, plus 12 px for the frame and padding.
  txtStepInc_->setFixedWidth(txtStepInc_->fontMetrics().horizontalAdvance(QStringLiteral("888888")) + 12);
  txtGoto_->setAlignment(Qt::AlignRight);

  auto* grid = new QGridLayout(MoveFrame_);
  grid->setContentsMargins(8, 6, 8, 8);
  grid->setSpacing(5);
  grid->addWidget(cmdIn_, 0, 0);
  grid->addWidget(txtStepInc_, 0, 1, Qt::AlignCenter);
  grid->addWidget(cmdOut_, 0, 2);
  grid->addWidget(scrollSteps_, 1, 0, 1, 3);
  grid->addWidget(cmdContIN_, 2, 0);
  grid->addWidget(cmdContOUT_, 2, 2);
  grid->addWidget(txtGoto_, 3, 0, 1, 2);
  grid->addWidget(cmdGoto_, 3, 2);
  return MoveFrame_;
}

void frmHandBox::buildLayout() {
  QFont big = PositionTF_->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  PositionTF_->setFont(big);
  sunken(PositionTF_);
  PositionTF_->setMinimumWidth(130);
  QFont medium = TempTF_->font();
  medium.setPointSize(medium.pointSize() + 2);
  medium.setBold(true);
  TempTF_->setFont(medium);
  sunken(TempTF_);
  QFont bold = lbLastMove_->font();
  bold.setBold(true);
  lbLastMove_->setFont(bold);
  lblProfile_->setFont(bold);
  QFont small = lbWhichProbe_->font();
  // One point below the default font size, but never under 7 pt.
  small.setPointSize(qMax(7, small.pointSize() - 1));
  lbWhichProbe_->setFont(small);
  lbWhichProbe_->setAlignment(Qt::AlignRight);
  picASCOM_->setPixmap(AscomLogo(devicePixelRatioF()));
  imgMaker_->setPixmap(MakerLogo(devicePixelRatioF()));

  auto* readings = new QGridLayout;
  readings->setHorizontalSpacing(8);
  readings->addWidget(lblPositionCaption_, 0, 0);
  readings->addWidget(PositionTF_, 0, 1, 1, 2);
  readings->addWidget(lblTemperatureCaption_, 1, 0);
  readings->addWidget(TempTF_, 1, 1);
  readings->addWidget(TempL_, 1, 2);
  readings->addWidget(lbWhichProbe_, 2, 0, 1, 3);
  readings->setColumnStretch(1, 1);

  auto* lastMove = new QHBoxLayout;
  lastMove->addWidget(lblLastMoveCaption_);
  lastMove->addWidget(lbLastMove_);
  lastMove->addStretch(1);
  lastMove->addWidget(lblProfile_);

  auto* windows = new QHBoxLayout;
  windows->addWidget(cmdTempCompProf_);
  windows->addWidget(cmdSetup_);

  auto* logos = new QHBoxLayout;
  logos->addWidget(picASCOM_);
  logos->addStretch(1);
  logos->addWidget(AboutButton_);
  logos->addStretch(1);
  logos->addWidget(imgMaker_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 8);
  layout->addLayout(readings);
  layout->addLayout(lastMove);
  layout->addWidget(motionFrame());
  layout->addWidget(TempCompCB_);
  layout->addLayout(windows);
  layout->addLayout(logos);
  // With a fixed size constraint the window takes its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Runs at construction and on each language change. The sensor label is included because its text
// is a translated string too.
void frmHandBox::ApplyTexts() {
  setWindowTitle(QString::fromLatin1(ThisBuild().caption));
  lblPositionCaption_->setText(MlString(23, QStringLiteral("Position:")));
  lblTemperatureCaption_->setText(MlString(20, QStringLiteral("Temperature:")));
  TempL_->setText(MlString(22, QStringLiteral("°C")));
  lblLastMoveCaption_->setText(MlString(19, QStringLiteral("Last move:")));
  MoveFrame_->setTitle(MlString(4, QStringLiteral("Motor control")));
  cmdIn_->setText(MlString(9, QStringLiteral("In")));
  cmdOut_->setText(MlString(8, QStringLiteral("Out")));
  cmdContIN_->setText(MlString(7, QStringLiteral("Cont-IN")));
  cmdContOUT_->setText(MlString(3, QStringLiteral("Cont-OUT")));
  cmdGoto_->setText(MlString(6, QStringLiteral("GOTO")));
  TempCompCB_->setText(MlString(15, QStringLiteral("Temperature compensation")));
  cmdTempCompProf_->setText(MlString(2, QStringLiteral("Profiles")));
  cmdSetup_->setText(MlString(12, QStringLiteral("Configuration")));
  AboutButton_->setText(MlString(11, QStringLiteral("About...")));
  picASCOM_->setToolTip(MlString(14, QStringLiteral("Click to go to the ASCOM web site")));
  imgMaker_->setToolTip(MlString(21, QStringLiteral("Click to go to Brindell's web site")));
  ShowSensor(focuser().ExtProbeInUse);
}

// Goes through ShowText, so each change is traced under the display category.
void frmHandBox::Position(std::int32_t position) { ShowText(PositionTF_, QString::number(position)); }

void frmHandBox::temp(double temperature) { ShowText(TempTF_, TemperatureText(temperature)); }

void frmHandBox::TempComp(bool on) { TempCompCB_->setChecked(on); }

// Replaces both readings with fixed texts that are not translated.
void frmHandBox::ShowNoConnection() {
  ShowText(PositionTF_, QStringLiteral("NO CONN"));
  ShowText(TempTF_, QStringLiteral("N.C."));
}

void frmHandBox::ShowSensor(bool external) {
  ShowText(lbWhichProbe_, external ? MlString(133, QStringLiteral("External sensor in use"))
                                   : MlString(18, QStringLiteral("Internal sensor in use")));
}

void frmHandBox::ShowLastMove(bool increasing) {
  ShowText(lbLastMove_, increasing ? QStringLiteral("INC+") : QStringLiteral("DEC-"));
}

void frmHandBox::ShowProfileName(const QString& name) { ShowText(lblProfile_, name); }

// For example, step 26 gives 26/5 = 5.2, so the bar is set to 5, and step 3 gives 0.6, so the bar
// is set to 1. Any step above 51, such as 100, puts the bar at its middle, 5. The field shows the
// exact step either way.
void frmHandBox::ShowStepInc(std::int16_t step) {
  txtStepInc_->setText(QString::number(step));
  // Only near the step: moving the bar would replace it with one of 1, 6, ..., 51.
  const QSignalBlocker quiet(scrollSteps_);
  scrollSteps_->setValue(step > kScrollPositions * kStepsPerScrollPosition + 1
                             ? kScrollPositions / 2
                             : static_cast<int>(std::nearbyint(step / double{kStepsPerScrollPosition})));
}

// Only the seven listed buttons follow the flag. The check box, About and the logo links stay
// usable, so compensation can still be switched off.
void frmHandBox::RefreshEnableState() {
  const bool free = !focuser().TempCompActive;
  for (QPushButton* button : {cmdTempCompProf_, cmdContIN_, cmdContOUT_, cmdIn_, cmdOut_, cmdGoto_, cmdSetup_})
    button->setEnabled(free);
}

// Forwards the language code to the runtime support together with a fixed name string.
void frmHandBox::ChangeLanguage(std::int32_t language) {
  ml_RuntimeSupport->ChangeLanguage(language, QStringLiteral("What'sup"));
}

// While the program is starting, a failed switch-on leaves the box ticked. The enabled state is
// refreshed in every case, after the switch.
void frmHandBox::TempCompCB_Click(bool ticked) {
  // A failed switch-on clears the box, which runs this again for the switch-off.
  if (!SwitchTempComp(ticked) && ticked && !focuser().starting) TempCompCB_->setChecked(false);
  RefreshEnableState();
}

// Sets both the record and the field; for example, bar value 3 gives step 16.
void frmHandBox::scrollSteps_Change(int value) {
  const auto step = static_cast<std::int16_t>(value * kStepsPerScrollPosition + 1);
  focuser().ButtonStepInc = step;
  txtStepInc_->setText(QString::number(step));
}

// Text that is not a 16-bit number, such as an empty field, abc or 40000, sets 26 and writes 26
// back into the field. A valid number is stored but not written back.
void frmHandBox::txtStepInc_LostFocus() {
  const std::optional<std::int16_t> step = FieldInteger<std::int16_t>(txtStepInc_->text());
  focuser().ButtonStepInc = step.value_or(kDefaultStepInc);
  if (!step) txtStepInc_->setText(QString::number(kDefaultStepInc));
}

// The position readout is refreshed only while linked, so an unlinked box keeps whatever it shows.
void frmHandBox::ContinuousMove_Up() {
  FocuserHalt();
  if (focuser().linked) Position(focuser().currentPosition);
}

// A field that is not a 32-bit number and a target that GotoWithinLimits refuses both end in the
// same out-of-bounds prompt.
void frmHandBox::cmdGoto_Click() {
  const std::optional<std::int32_t> target = FieldInteger<std::int32_t>(txtGoto_->text());
  if (!target || !GotoWithinLimits(*target)) askPrompt({QString(), QStringLiteral("Position out of bounds, please check!")});
}

// The close is always accepted, but only the first one does the work: ReleaseFocuser closes the
// box again, after a client's last release may already have closed it. The language handler is cut
// and the window hidden before ShutdownDriver, so no language change reaches the window during the
// shutdown.
void frmHandBox::closeEvent(QCloseEvent* event) {
  event->accept();
  if (unloaded_) return;
  unloaded_ = true;
  disconnect(ml_RuntimeSupport, nullptr, this, nullptr);
  hide();
  ShutdownDriver();
}

}  // namespace orvelix::focuser
