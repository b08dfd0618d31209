/*
 * Builds and drives the hand box, the driver's main window. It shows a connection banner, the
 * current slot in large type, moving and mode texts, kSlotButtons slot buttons, a calibration
 * button and two logos that open web sites. Each timer timeout runs TimerTick and then checks
 * whether the library language changed. Slot buttons stay disabled until LabelForm finds a known
 * mode and enables those SlotCanBeReached allows. Closing the window runs Form_Unload once: it
 * hides the window, calls ShutDown and emits Unloaded.
 */
#include "filterwheel/frm_hand_box.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/clickable_label.h"
#include "common/control_helpers.h"
#include "common/driver/web_logos.h"
#include "common/driver/web_sites.h"
#include "common/first_window.h"
#include "common/ml_string_module.h"
#include "common/windows_api.h"
#include "filterwheel/artwork.h"
#include "filterwheel/display_trace.h"
#include "filterwheel/filter_wheel_state.h"
#include "filterwheel/inicio.h"
#include "filterwheel/motion_mod.h"
#include "filterwheel/slot_texts.h"
#include "filterwheel/outer_world_control.h"
#include "runtime/mlruntime/runtime_support.h"

namespace orvelix::filterwheel {
namespace {

using namespace orvelix::common;

// Slot 0 means unknown and shows the dash text, as a negative slot would.
QString slotText(std::int16_t slot) {
  return slot > 0 ? QString::number(slot) : MlString(50, QStringLiteral("-"));
}

}  // namespace

frmHandBox::frmHandBox()
    : btnCalibration_(named(new QPushButton(this), QStringLiteral("btnCalibration"))),
      ConectadoText_(named(new QLabel(this), QStringLiteral("ConectadoText"))),
      txtCurPos_(named(new QLabel(this), QStringLiteral("txtCurPos"))),
      txtMoving_(named(new QLabel(this), QStringLiteral("txtMoving"))),
      txtOperMode_(named(new QLabel(this), QStringLiteral("txtOperMode"))),
      Label2_(named(new QLabel(this), QStringLiteral("Label2"))),
      picASCOM_(named(new ClickableLabel(this), QStringLiteral("picASCOM"))),
      imgMaker_(named(new ClickableLabel(this), QStringLiteral("imgMaker"))),
      timer_(named(new QTimer(this), QStringLiteral("timer"))),
      ml_RuntimeSupport(new mlruntime::RuntimeSupport(this)) {
  setObjectName(QStringLiteral("frmHandBox"));
  setWindowIcon(FilterWheelIcon());
  // Button i asks for slot i + 1. The shown slot is cleared first so that the old number does not
  // stand while the move is pending.
  for (std::size_t i = 0; i < kSlotButtons; ++i) {
    cmd_GotoPos_[i] = named(new QPushButton(this), controlArrayName("cmd_GotoPos", i));
    // Until the settings are known no slot can be asked for.
    cmd_GotoPos_[i]->setEnabled(false);
    connect(cmd_GotoPos_[i], &QPushButton::clicked, this, [this, i] {
      ShowSlotUnknown();
      MotionGoSlot(static_cast<std::int16_t>(i + 1));
    });
  }
  timer_->setInterval(kIdleTickMs);
  buildLayout();

  // Each timeout polls first and follows the library language second.
  connect(timer_, &QTimer::timeout, this, [this] {
    TimerTick();
    FollowLibraryLanguage();
  });
  connect(btnCalibration_, &QPushButton::clicked, this, [] { RunCalibration(); });
  picASCOM_->onClick([] { OpenDocument(QString::fromLatin1(kAscomWebSite)); });
  imgMaker_->onClick([] { OpenDocument(QString::fromLatin1(kMakerWebSite)); });
  connect(ml_RuntimeSupport, &mlruntime::RuntimeSupport::LanguageChanged, this,
          [this](int LanguageID, const QString& Language) {
            MlSetLanguage(LanguageID, Language);
            wheel().language = LanguageID;
            ApplyTexts();
          });

  ApplyTexts();
  SetTopMost(this, false);
  LabelForm();
}

frmHandBox::~frmHandBox() = default;

void frmHandBox::buildLayout() {
  // The logos are drawn for the window's device pixel ratio.
  picASCOM_->setPixmap(AscomLogo(devicePixelRatioF()));
  imgMaker_->setPixmap(MakerLogo(devicePixelRatioF()));

  QFont statusFont = ConectadoText_->font();
  statusFont.setBold(true);
  ConectadoText_->setFont(statusFont);
  ConectadoText_->setAlignment(Qt::AlignCenter);
  ConectadoText_->setFrameShape(QFrame::StyledPanel);
  ConectadoText_->setFrameShadow(QFrame::Sunken);
  ConectadoText_->setMinimumHeight(26);

  QFont slotFont = txtCurPos_->font();
  slotFont.setBold(true);
  // The current slot is shown at double the default point size.
  slotFont.setPointSize(slotFont.pointSize() * 2);
  txtCurPos_->setFont(slotFont);
  txtCurPos_->setAlignment(Qt::AlignCenter);
  txtCurPos_->setFrameShape(QFrame::StyledPanel);
  txtCurPos_->setFrameShadow(QFrame::Sunken);
  txtCurPos_->setMinimumSize(56, 44);
  txtMoving_->setAlignment(Qt::AlignCenter);
  txtOperMode_->setAlignment(Qt::AlignCenter);

  auto* state = new QVBoxLayout;
  state->addWidget(txtMoving_);
  state->addWidget(txtOperMode_);

  auto* top = new QHBoxLayout;
  top->addWidget(txtCurPos_);
  top->addSpacing(6);
  top->addLayout(state, 1);

  auto* slotGrid = new QGridLayout;
  slotGrid->setSpacing(4);
  // The slot buttons fill a grid four wide; index 4 starts the second row.
  for (std::size_t i = 0; i < kSlotButtons; ++i) {
    cmd_GotoPos_[i]->setFixedSize(34, 28);
    slotGrid->addWidget(cmd_GotoPos_[i], static_cast<int>(i / 4), static_cast<int>(i % 4));
  }

  QFont small = Label2_->font();
  // One point smaller than the default, but never below 7.
  small.setPointSize(qMax(7, small.pointSize() - 1));
  Label2_->setFont(small);
  Label2_->setAlignment(Qt::AlignCenter);

  auto* logos = new QHBoxLayout;
  logos->addWidget(picASCOM_);
  logos->addStretch(1);
  logos->addWidget(imgMaker_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 8);
  layout->setSpacing(6);
  layout->addWidget(ConectadoText_);
  layout->addLayout(top);
  layout->addLayout(slotGrid);
  layout->addWidget(btnCalibration_);
  layout->addLayout(logos);
  layout->addWidget(Label2_);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Resets every text to its waiting state: the banner says "Waiting for conn" in placeholder
// colour, the slot shows a dash, the moving text says "Stopped" and the mode text is a
// placeholder. Later Conectado, Refresh and ShowOperatingMode calls put real values back.
void frmHandBox::ApplyTexts() {
  ShowCodeTexts();
  for (std::size_t i = 0; i < kSlotButtons; ++i) cmd_GotoPos_[i]->setText(SlotNumberText(i));
  btnCalibration_->setText(MlString(11, QStringLiteral("Calibration")));
  ShowText(ConectadoText_, MlString(3, QStringLiteral("Waiting for conn")));
  colourText(ConectadoText_, palette().color(QPalette::PlaceholderText));
  ShowText(txtCurPos_, MlString(50, QStringLiteral("-")));
  ShowText(txtMoving_, MlString(51, QStringLiteral("Stopped")));
  ShowText(txtOperMode_, MlString(43, QStringLiteral("operating mode")));
  picASCOM_->setToolTip(MlString(2, QStringLiteral("Click to go to the ASCOM web site")));
  imgMaker_->setToolTip(MlString(4, QStringLiteral("Click to go to Brindell's web site")));
}

void frmHandBox::ShowCodeTexts() {
  // The title's text id comes from the build, so each port build shows its own title.
  setWindowTitle(MlString(wheel().build->titleTextId));
  Label2_->setText(MlString(137, QStringLiteral("Orvelix Filter Wheel v. ")) + QStringLiteral(ORVELIX_VERSION));
}

void frmHandBox::Conectado(bool connected) {
  ShowText(ConectadoText_, connected ? MlString(5, QStringLiteral("CONNECTED")) : MlString(6, QStringLiteral("UNCONNECTED")));
  // Green when connected, red when not.
  colourText(ConectadoText_, connected ? QColor(0x1b, 0x7a, 0x2e) : QColor(0xb0, 0x1c, 0x1c));
}

void frmHandBox::ShowOperatingMode() { ShowText(txtOperMode_, MotionModeName(wheel().OperatingMode)); }

void frmHandBox::LabelForm() {
  ShowOperatingMode();
  const std::int16_t mode = wheel().OperatingMode;
  // An unknown mode leaves the buttons as they are, and they start out disabled.
  if (mode != kStepperMode && mode != kAtikMode) return;
  for (std::size_t i = 0; i < kSlotButtons; ++i) cmd_GotoPos_[i]->setEnabled(SlotCanBeReached(static_cast<std::int32_t>(i + 1)));
}

void frmHandBox::Refresh() {
  const FilterWheelState& w = wheel();
  ShowText(txtMoving_, w.moving ? MlString(66, QStringLiteral("Moving")) : MlString(51, QStringLiteral("Stopped")));
  // While a slot move is pending, the slot stays as ShowSlotUnknown left it.
  if (!w.slotMotion) ShowText(txtCurPos_, slotText(w.CurrentSlot));
}

void frmHandBox::ShowSlotUnknown() { ShowText(txtCurPos_, MlString(50, QStringLiteral("-"))); }

void frmHandBox::ShowAtStart() { ShowFirstWindow(this, false); }

// Runs on every tick and returns at once while the library language matches the one last followed.
void frmHandBox::FollowLibraryLanguage() {
  const std::int32_t language = LibraryLanguage();
  if (language == wheel().language) return;
  // Every window and client object of the driver hears it and shows its texts anew.
  ml_RuntimeSupport->ChangeLanguage(language, QStringLiteral("What'sup"));
  // The mode text is redrawn after the change because the language handler's ApplyTexts resets it
  // to its placeholder.
  ShowOperatingMode();
  ShowCodeTexts();
}

void frmHandBox::closeEvent(QCloseEvent* event) {
  // The close is always accepted; the unload follows.
  event->accept();
  Form_Unload();
}

void frmHandBox::Form_Unload() {
  // A second close does nothing, so ShutDown runs and Unloaded is emitted only once.
  if (unloaded_) return;
  unloaded_ = true;
  // From here on, language changes no longer reach this window.
  disconnect(ml_RuntimeSupport, nullptr, this, nullptr);
  hide();
  ShutDown();
  // Emitted last, so a listener that ends the program sees the driver already shut down.
  emit Unloaded();
}

}  // namespace orvelix::filterwheel
