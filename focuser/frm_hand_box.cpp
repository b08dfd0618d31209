#include "focuser/frm_hand_box.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/locale_number.h"
#include "common/ml_string_module.h"
#include "focuser/build_variant.h"
#include "focuser/display_trace.h"
#include "focuser/focuser_state.h"
#include "focuser/inicio.h"
#include "focuser/temp_comp.h"
#include "runtime/mlruntime/runtime_support.h"

namespace orvelix::focuser {
namespace {

using namespace orvelix::common;

constexpr int kTimerIntervalMs = 250;

template <typename Widget>
Widget* named(Widget* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

QString TemperatureText(double temperature) {
  if (temperature < kNoTemperatureBelow) return QStringLiteral("N.A.");
  return QString::number(temperature, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(decimalSign()));
}

void sunken(QLabel* label) {
  label->setFrameShape(QFrame::StyledPanel);
  label->setFrameShadow(QFrame::Sunken);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMargin(3);
}

}  // namespace

frmHandBox::frmHandBox()
    : lblPositionCaption_(named(new QLabel(this), "lblPositionCaption")),
      PositionTF_(named(new QLabel(this), "PositionTF")),
      lblTemperatureCaption_(named(new QLabel(this), "lblTemperatureCaption")),
      TempTF_(named(new QLabel(this), "TempTF")),
      TempL_(named(new QLabel(this), "TempL")),
      lbWhichProbe_(named(new QLabel(this), "lbWhichProbe")),
      lblLastMoveCaption_(named(new QLabel(this), "lblLastMoveCaption")),
      lbLastMove_(named(new QLabel(this), "lbLastMove")),
      lblProfile_(named(new QLabel(this), "lblProfile")),
      TempCompCB_(named(new QCheckBox(this), "TempCompCB")),
      cmdTempCompProf_(named(new QPushButton(this), "cmdTempCompProf")),
      cmdSetup_(named(new QPushButton(this), "cmdSetup")),
      timer_(named(new QTimer(this), "timer")),
      ml_RuntimeSupport(new mlruntime::RuntimeSupport(this)) {
  setObjectName(QStringLiteral("frmHandBox"));
  timer_->setInterval(kTimerIntervalMs);
  buildLayout();

  connect(timer_, &QTimer::timeout, this, [] { TimerTick(); });
  connect(TempCompCB_, &QCheckBox::toggled, this, &frmHandBox::TempCompCB_Click);
  connect(cmdTempCompProf_, &QPushButton::clicked, this, [] { RunProfileWindow(); });
  connect(cmdSetup_, &QPushButton::clicked, this, [] { RunSetupDialog(); });
  connect(ml_RuntimeSupport, &mlruntime::RuntimeSupport::LanguageChanged, this,
          [this](int LanguageID, const QString& Language) {
            MlSetLanguage(LanguageID, Language);
            ApplyTexts();
          });

  ShowText(lbLastMove_, MlString(17, QStringLiteral("Int")));
  ApplyTexts();
  RefreshEnableState();
}

frmHandBox::~frmHandBox() = default;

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
  small.setPointSize(qMax(7, small.pointSize() - 1));
  lbWhichProbe_->setFont(small);
  lbWhichProbe_->setAlignment(Qt::AlignRight);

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

  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdTempCompProf_);
  buttons->addWidget(cmdSetup_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->addLayout(readings);
  layout->addLayout(lastMove);
  layout->addWidget(rule);
  layout->addWidget(TempCompCB_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmHandBox::ApplyTexts() {
  setWindowTitle(QString::fromLatin1(ThisBuild().caption));
  lblPositionCaption_->setText(MlString(23, QStringLiteral("Position:")));
  lblTemperatureCaption_->setText(MlString(20, QStringLiteral("Temperature:")));
  TempL_->setText(MlString(22, QStringLiteral("°C")));
  lblLastMoveCaption_->setText(MlString(19, QStringLiteral("Last move:")));
  TempCompCB_->setText(MlString(15, QStringLiteral("Temperature compensation")));
  cmdTempCompProf_->setText(MlString(2, QStringLiteral("Profiles")));
  cmdSetup_->setText(MlString(12, QStringLiteral("Configuration")));
  ShowSensor(focuser().ExtProbeInUse);
}

void frmHandBox::Position(std::int32_t position) { ShowText(PositionTF_, QString::number(position)); }

void frmHandBox::temp(double temperature) { ShowText(TempTF_, TemperatureText(temperature)); }

void frmHandBox::TempComp(bool on) { TempCompCB_->setChecked(on); }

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

void frmHandBox::RefreshEnableState() {
  const bool free = !focuser().TempCompActive;
  for (QPushButton* button : {cmdTempCompProf_, cmdSetup_}) button->setEnabled(free);
}

void frmHandBox::ChangeLanguage(std::int32_t language) {
  ml_RuntimeSupport->ChangeLanguage(language, QStringLiteral("What'sup"));
}

void frmHandBox::TempCompCB_Click(bool ticked) {
  // A failed switch-on clears the box, which runs this again for the switch-off.
  if (!SwitchTempComp(ticked) && ticked && !focuser().starting) TempCompCB_->setChecked(false);
  RefreshEnableState();
}

void frmHandBox::closeEvent(QCloseEvent* event) {
  event->accept();
  if (unloaded_) return;
  unloaded_ = true;
  disconnect(ml_RuntimeSupport, nullptr, this, nullptr);
  hide();
  ShutdownDriver();
}

}  // namespace orvelix::focuser
