/*
 * Builds and drives the pin driver's hand box window. It shows a connection status line; internal,
 * external and delta temperatures; one group per pin with three mode options, an LED and an ON/OFF
 * text; a configuration button; and a logo. The constructor creates each widget with an object
 * name, lays them out and wires the timer, the button, the logo and language changes, then fills
 * the texts and mode selections from pinDriver(). The driver then updates the window through
 * Conectado, ShowTemperatures and PaintIndicator, and a mode click goes back to SetOperatingMode.
 * Closing runs Form_Unload once, which ends the pin driver and emits Unloaded.
 */
#include "pindriver/frm_hand_box.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/clickable_label.h"
#include "common/control_helpers.h"
#include "common/driver/web_logos.h"
#include "common/driver/web_sites.h"
#include "common/first_window.h"
#include "common/ml_string_module.h"
#include "common/windows_api.h"
#include "pindriver/display_trace.h"
#include "pindriver/inicio.h"
#include "pindriver/led_shape.h"
#include "pindriver/pin_driver_state.h"
#include "pindriver/temperature_math.h"
#include "runtime/mlruntime/runtime_support.h"

namespace orvelix::pindriver {
namespace {

using namespace orvelix::common;

// The driver ticks every two seconds. The constructor sets this interval but does not start the
// timer.
constexpr int kTimerIntervalMs = 2000;

// Leaves the palette alone when the colour is already set, so repeated calls with the same colour
// change nothing.
void colourText(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  if (palette.color(QPalette::WindowText) == colour) return;
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

}  // namespace

// Each widget gets an object name, which lets findChild look it up by that name.
frmHandBox::frmHandBox()
    : cmdSetup_(named(new QPushButton(QStringLiteral("Configuration"), this), QStringLiteral("cmdSetup"))),
      Label1_(named(new QLabel(QStringLiteral("Internal Temp:"), this), QStringLiteral("Label1"))),
      txtInternalTemp_(named(new QLabel(this), QStringLiteral("txtInternalTemp"))),
      Label2_(named(new QLabel(QStringLiteral("External Temp:"), this), QStringLiteral("Label2"))),
      txtExternalTemp_(named(new QLabel(this), QStringLiteral("txtExternalTemp"))),
      Label3_(named(new QLabel(QStringLiteral("Delta:"), this), QStringLiteral("Label3"))),
      txtDelta_(named(new QLabel(this), QStringLiteral("txtDelta"))),
      ConectadoText_(named(new QLabel(QStringLiteral("Waiting for conn"), this), QStringLiteral("ConectadoText"))),
      lblVersion_(named(new QLabel(QStringLiteral("Orvelix Tapperly Control v. 2.0"), this),
                        QStringLiteral("lblVersion"))),
      imgLogo_(named(new ClickableLabel(this), QStringLiteral("imgLogo"))),
      timer_(named(new QTimer(this), QStringLiteral("timer"))),
      ml_RuntimeSupport(new mlruntime::RuntimeSupport(this)) {
  setObjectName(QStringLiteral("frmHandBox"));
  setWindowTitle(QStringLiteral("Orvelix Tapperly"));
  // One text per mode, indexed by mode number: 0 is ON, 1 is OFF and 2 is Auto.
  const QStringList modeTexts{QStringLiteral("ON"), QStringLiteral("OFF"), QStringLiteral("Auto")};
  for (int p = 0; p < kPins; ++p) {
    PinControls& pin = pins_[p];
    pin.frmPin = named(new QGroupBox(this), controlArrayName("frmPin", p));
    for (int m = 0; m < kModes; ++m) {
      // Mode buttons are numbered across all pins. With kModes at 3, the Auto option (m 2) of pin
      // index 1 gets index 5, which rdOperMode_Click splits back into 5 / 3 = 1 and 5 % 3 = 2.
      const int index = p * kModes + m;
      pin.rdOperMode[m] = named(new QRadioButton(modeTexts[m], pin.frmPin), controlArrayName("rdOperMode", index));
      connect(pin.rdOperMode[m], &QRadioButton::clicked, this, [this, index] { rdOperMode_Click(index); });
    }
    pin.Label4 = named(new QLabel(QStringLiteral("Status"), pin.frmPin), controlArrayName("Label4", p));
    pin.LedStatus = named(new LedShape(pin.frmPin), controlArrayName("LedStatus", p));
    pin.txtOnOff = named(new QLabel(pin.frmPin), controlArrayName("txtOnOff", p));
  }
  timer_->setInterval(kTimerIntervalMs);
  imgLogo_->setPixmap(MakerEmblem(QSize(48, 48), devicePixelRatioF()));
  buildLayout();

  connect(timer_, &QTimer::timeout, this, [] { TimerTick(); });
  connect(cmdSetup_, &QPushButton::clicked, this, [] { RunSetup(); });
  imgLogo_->onClick([this] { imgLogo_Click(); });
  // The string module switches language first, so ApplyTexts picks up the new texts.
  connect(ml_RuntimeSupport, &mlruntime::RuntimeSupport::LanguageChanged, this,
          [this](int LanguageID, const QString& Language) {
            MlSetLanguage(LanguageID, Language);
            ApplyTexts();
          });

  const PinDriverState& s = pinDriver();
  // ApplyTexts does not touch the version label, which is set next.
  ApplyTexts();
  lblVersion_->setText(QStringLiteral("Orvelix Tapperly v. ") + QString::fromStdString(s.versionText));
  SetTopMost(this, false);
  SetCaption();
  // A stored mode outside 0 to kModes - 1 leaves all of that pin's options unchecked.
  for (int p = 0; p < kPins; ++p) SelectOperatingMode(p, s.settings.OperatingMode[p]);
}

frmHandBox::~frmHandBox() = default;

void frmHandBox::buildLayout() {
  QFont statusFont = ConectadoText_->font();
  statusFont.setBold(true);
  statusFont.setPointSize(statusFont.pointSize() + 2);
  ConectadoText_->setFont(statusFont);
  ConectadoText_->setAlignment(Qt::AlignCenter);
  ConectadoText_->setFrameShape(QFrame::StyledPanel);
  ConectadoText_->setFrameShadow(QFrame::Sunken);
  ConectadoText_->setMinimumHeight(30);
  // The status starts in the placeholder grey until Conectado colours it.
  colourText(ConectadoText_, palette().color(QPalette::PlaceholderText));

  auto* temperatures = new QGridLayout;
  temperatures->setHorizontalSpacing(12);
  temperatures->setVerticalSpacing(2);
  const std::array<std::pair<QLabel*, QLabel*>, 3> rows{
      {{Label1_, txtInternalTemp_}, {Label2_, txtExternalTemp_}, {Label3_, txtDelta_}}};
  for (int row = 0; row < 3; ++row) {
    auto [caption, value] = rows[row];
    QFont bold = value->font();
    bold.setBold(true);
    value->setFont(bold);
    // Wide enough for "-888.8ºC", so changing readings do not resize the column.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("-888.8ºC")));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    temperatures->addWidget(caption, row, 0);
    temperatures->addWidget(value, row, 1);
  }
  temperatures->setColumnStretch(2, 1);

  auto* logo = new QVBoxLayout;
  logo->addWidget(imgLogo_, 0, Qt::AlignRight | Qt::AlignTop);
  logo->addStretch(1);
  auto* readings = new QHBoxLayout;
  readings->addLayout(temperatures, 1);
  readings->addLayout(logo);

  auto* pinRow = new QHBoxLayout;
  pinRow->setSpacing(6);
  for (PinControls& pin : pins_) {
    auto* status = new QHBoxLayout;
    status->setSpacing(4);
    status->addWidget(pin.Label4);
    status->addWidget(pin.LedStatus);
    status->addWidget(pin.txtOnOff, 1);
    // Sized for "OFF", the wider of the two texts.
    pin.txtOnOff->setMinimumWidth(pin.txtOnOff->fontMetrics().horizontalAdvance(QStringLiteral("OFF")));
    auto* group = new QVBoxLayout(pin.frmPin);
    group->setSpacing(2);
    group->setContentsMargins(8, 4, 8, 6);
    for (QRadioButton* option : pin.rdOperMode) group->addWidget(option);
    group->addSpacing(4);
    group->addLayout(status);
    pinRow->addWidget(pin.frmPin);
  }

  QFont small = lblVersion_->font();
  // One point smaller than the default, but never below 7.
  small.setPointSize(qMax(7, small.pointSize() - 1));
  lblVersion_->setFont(small);
  colourText(lblVersion_, palette().color(QPalette::PlaceholderText));
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(lblVersion_, 1, Qt::AlignBottom);
  bottom->addWidget(cmdSetup_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 8);
  layout->addWidget(ConectadoText_);
  layout->addSpacing(4);
  layout->addLayout(readings);
  layout->addSpacing(4);
  layout->addLayout(pinRow);
  layout->addLayout(bottom);
  // SetFixedSize holds the window at the layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Each MlString call takes a string id and the English text. The status is also put back to
// "Waiting for conn" in grey, so after a language change it waits for the next Conectado call.
void frmHandBox::ApplyTexts() {
  cmdSetup_->setText(MlString(137, QStringLiteral("Configuration")));
  for (PinControls& pin : pins_) pin.Label4->setText(MlString(140, QStringLiteral("Status")));
  Label1_->setText(MlString(80, QStringLiteral("Internal Temp:")));
  Label2_->setText(MlString(96, QStringLiteral("External Temp:")));
  ShowText(ConectadoText_, MlString(83, QStringLiteral("Waiting for conn")));
  colourText(ConectadoText_, palette().color(QPalette::PlaceholderText));
  imgLogo_->setToolTip(MlString(84, QStringLiteral("Click to go to Brindell's web site")));
}

void frmHandBox::Conectado(bool connected) {
  // Text and colour both follow the flag: CONNECTED in green, UNCONNECTED in red, in the current
  // language.
  ShowText(ConectadoText_,
           connected ? MlString(5, QStringLiteral("CONNECTED")) : MlString(6, QStringLiteral("UNCONNECTED")));
  colourText(ConectadoText_, connected ? QColor(0x1b, 0x7a, 0x2e) : QColor(0xb0, 0x1c, 0x1c));
}

void frmHandBox::ShowTemperatures(std::int32_t internal, std::int32_t external, std::int32_t delta) {
  // The internal and external readings go through TemperatureText, the delta through DegreesText.
  ShowText(txtInternalTemp_, TemperatureText(internal));
  ShowText(txtExternalTemp_, TemperatureText(external));
  ShowText(txtDelta_, DegreesText(delta));
}

void frmHandBox::PaintIndicator(int pin, std::int16_t state) {
  // Any state other than kPinOn is shown as OFF.
  const bool on = state == kPinOn;
  pins_[pin].LedStatus->setFill(on ? kLedOn : kLedOff);
  ShowText(pins_[pin].txtOnOff, on ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

void frmHandBox::SelectOperatingMode(int pin, std::int16_t mode) {
  if (mode >= 0 && mode < kModes) pins_[pin].rdOperMode[mode]->setChecked(true);
}

void frmHandBox::CaptionFrames() {
  // Titles the frames one-based, Pin 1 and up, as clients number pins.
  for (int p = 0; p < kPins; ++p) pins_[p].frmPin->setTitle(QStringLiteral("Pin %1").arg(p + 1));
}

// The window title comes from the port's caption, read as Latin-1.
void frmHandBox::SetCaption() { setWindowTitle(QString::fromLatin1(pinDriver().port->caption)); }

void frmHandBox::ShowAtStart() { ShowFirstWindow(this, false); }

void frmHandBox::closeEvent(QCloseEvent* event) {
  // The close is accepted; Form_Unload then hides the window and ends the driver.
  event->accept();
  Form_Unload();
}

void frmHandBox::Form_Unload() {
  // The flag makes any later call, whether from another close or a direct call, do nothing.
  if (unloaded_) return;
  unloaded_ = true;
  // Language changes are disconnected first, so texts are no longer applied to a window that is
  // being unloaded.
  disconnect(ml_RuntimeSupport, nullptr, this, nullptr);
  hide();
  EndPinDriver();
  emit Unloaded();
}

void frmHandBox::rdOperMode_Click(int index) {
  // Splits the array index back into the pin and its mode.
  SetOperatingMode(index / kModes, static_cast<std::int16_t>(index % kModes));
}

void frmHandBox::imgLogo_Click() { OpenDocument(QString::fromLatin1(kMakerWebSite)); }

}  // namespace orvelix::pindriver
