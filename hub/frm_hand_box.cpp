/*
 * Builds and runs the hub's main window: controller picture, connection status, the user of each
 * motor port, three buttons and version lines. Labels are written through ShowText, with MlString
 * texts in ApplyTexts and with the hub's state in Conectado, LabelButtons and the version setters.
 * A 250 ms timer calls TimerTick; a confirmed drop on the picture stops that timer, runs the whole
 * firmware upgrade and restarts it. Closing is refused while an upgrade runs and carried out after
 * it, and Form_Unload tears down the tray icon and the hub once.
 */
#include "hub/frm_hand_box.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

#include "common/control_helpers.h"
#include "common/clickable_label.h"
#include "common/first_window.h"
#include "common/ml_string_module.h"
#include "common/prompt.h"
#include "common/windows_api.h"
#include "hub/artwork.h"
#include "hub/controller_picture.h"
#include "hub/display_trace.h"
#include "hub/firmware_upgrade.h"
#include "hub/firmware_version.h"
#include "hub/hub_state.h"
#include "hub/inicio.h"
#include "hub/notification_area_icon.h"
#include "hub/outer_world_control.h"
#include "hub/port_user_label.h"
#include "runtime/mlruntime/runtime_support.h"

namespace orvelix::hub {
namespace {

using namespace orvelix::common;

// Period of the timer that calls TimerTick.
constexpr int kTimerIntervalMs = 250;

// The shared form of this window's refusals: title Sorry with the critical icon.
Prompt sorry(const char* text) { return {QStringLiteral("Sorry"), QLatin1String(text), PromptIcon::Critical}; }

}  // namespace

// The tray icon is handed the availability check as a function, not its result.
frmHandBox::frmHandBox()
    : picDorrimac_(new ControllerPictureLabel(this)),
      cmdFWUpgrade_(named(new QPushButton(QStringLiteral("Firmware upgrade"), this), "cmdFWUpgrade")),
      cmdPanic_(named(new QPushButton(QStringLiteral("Stop everything!"), this), "cmdPanic")),
      cmdConfig_(named(new QPushButton(QStringLiteral("Configuration"), this), "cmdConfig")),
      timer_(named(new QTimer(this), "timer")),
      txtHwVer_(named(new QLabel(this), "txtHwVer")),
      txtFwVer_(named(new QLabel(this), "txtFwVer")),
      txtSwVer_(named(new QLabel(this), "txtSwVer")),
      Label5_(named(new QLabel(QStringLiteral("Hardware:"), this), "Label5")),
      Label4_(named(new QLabel(QStringLiteral("Firmware:"), this), "Label4")),
      Label3_(named(new QLabel(QStringLiteral("Version info: Software: "), this), "Label3")),
      txtLangChange_(named(new ClickableLabel(this), "txtLangChange")),
      txtExp_(named(new QLabel(QStringLiteral("empty"), this), "txtExp")),
      txtMain_(named(new QLabel(QStringLiteral("empty"), this), "txtMain")),
      lblExp_(named(new QLabel(QStringLiteral("Exp:"), this), "lblExp")),
      lblMain_(named(new QLabel(QStringLiteral("Main:"), this), "lblMain")),
      ConectadoText_(named(new QLabel(QStringLiteral("Waiting for conn"), this), "ConectadoText")),
      ml_RuntimeSupport(new mlruntime::RuntimeSupport(this)),
      notificationArea_(new NotificationAreaIcon(this, &QSystemTrayIcon::isSystemTrayAvailable)) {
  setObjectName(QStringLiteral("frmHandBox"));
  setWindowIcon(HubIcon());
  timer_->setInterval(kTimerIntervalMs);
  buildLayout();

  // TimerTick is a free function; the window only supplies the beat.
  connect(timer_, &QTimer::timeout, this, [] { TimerTick(); });
  connect(cmdFWUpgrade_, &QPushButton::clicked, this, &frmHandBox::cmdFWUpgrade_Click);
  connect(cmdPanic_, &QPushButton::clicked, this, &frmHandBox::cmdPanic_Click);
  connect(cmdConfig_, &QPushButton::clicked, this, &frmHandBox::cmdConfig_Click);
  txtLangChange_->onClick([this] { txtLangChange_Click(); });
  connect(picDorrimac_, &ControllerPictureLabel::dropped, this, &frmHandBox::picDorrimac_Drop);
  // The language is switched before ApplyTexts rereads every MlString text; that also puts back
  // the waiting status and "empty" ports until Conectado and LabelButtons write them again.
  connect(ml_RuntimeSupport, &mlruntime::RuntimeSupport::LanguageChanged, this,
          [this](int LanguageID, const QString& Language) {
            MlSetLanguage(LanguageID, Language);
            ApplyTexts();
          });

  ApplyTexts();
  // Stay-on-top follows hub().hubTopMost as it stands at construction.
  SetTopMost(this, hub().hubTopMost);
  notificationArea_->add(windowIcon(), MlString(18, QStringLiteral("Main Orvelix - click to show")));
  // While an upgrade runs the tray cannot show or hide the window, so it stays hidden while
  // UpgradeFirmware has h.handBox hidden.
  notificationArea_->setTogglingAllowed([] { return !hub().upgradeRunning; });
}

frmHandBox::~frmHandBox() = default;

void frmHandBox::buildLayout() {
  QFont portFont(QStringLiteral("Tahoma"));
  portFont.setPointSize(10);
  // Port captions and users share one 10-point Tahoma; the users are then made bold on top of it.
  for (QLabel* label : {lblMain_, lblExp_, txtMain_, txtExp_}) label->setFont(portFont);
  for (QLabel* label : {txtMain_, txtExp_}) {
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
  }

  QFont statusFont = ConectadoText_->font();
  statusFont.setBold(true);
  // Two points above the default size, so the connection status stands out.
  statusFont.setPointSize(statusFont.pointSize() + 2);
  ConectadoText_->setFont(statusFont);
  ConectadoText_->setAlignment(Qt::AlignCenter);
  ConectadoText_->setFrameShape(QFrame::StyledPanel);
  ConectadoText_->setFrameShadow(QFrame::Sunken);
  ConectadoText_->setMinimumHeight(30);

  QFont panicFont = cmdPanic_->font();
  panicFont.setBold(true);
  cmdPanic_->setFont(panicFont);

  QFont small = txtLangChange_->font();
  // One point smaller but never under 7: a 9-point default gives 8, an 8 or 7 gives 7.
  small.setPointSize(qMax(7, small.pointSize() - 1));
  small.setUnderline(true);
  txtLangChange_->setFont(small);
  colourText(txtLangChange_, palette().color(QPalette::Link));
  txtLangChange_->setAlignment(Qt::AlignCenter);

  auto* ports = new QGridLayout;
  ports->setHorizontalSpacing(10);
  ports->addWidget(lblMain_, 0, 0);
  ports->addWidget(txtMain_, 0, 1);
  ports->addWidget(lblExp_, 1, 0);
  ports->addWidget(txtExp_, 1, 1);
  ports->setColumnStretch(1, 1);

  auto* status = new QVBoxLayout;
  status->addWidget(ConectadoText_);
  status->addSpacing(6);
  status->addLayout(ports);
  status->addStretch(1);

  auto* top = new QHBoxLayout;
  top->addWidget(picDorrimac_, 0, Qt::AlignTop);
  top->addSpacing(8);
  top->addLayout(status, 1);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {cmdFWUpgrade_, cmdPanic_, cmdConfig_}) buttons->addWidget(button);

  auto* hardware = new QHBoxLayout;
  hardware->addWidget(Label5_);
  hardware->addWidget(txtHwVer_);
  hardware->addSpacing(24);
  hardware->addWidget(Label4_);
  hardware->addWidget(txtFwVer_);
  hardware->addStretch(1);
  auto* software = new QHBoxLayout;
  software->setSpacing(0);
  software->addWidget(Label3_);
  software->addWidget(txtSwVer_);
  software->addStretch(1);

  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 8);
  layout->addLayout(top);
  layout->addSpacing(4);
  layout->addLayout(buttons);
  layout->addWidget(rule);
  layout->addLayout(hardware);
  layout->addLayout(software);
  layout->addWidget(txtLangChange_);
  // Fixed size, taken from the layout's size hint; texts changed later resize the window with
  // them.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmHandBox::ApplyTexts() {
  setWindowTitle(MlString(1, QStringLiteral("Orvelix")));
  ShowText(ConectadoText_, MlString(3, QStringLiteral("Waiting for conn")));
  // The waiting status is shown in the placeholder colour until Conectado replaces it with green
  // or red.
  colourText(ConectadoText_, palette().color(QPalette::PlaceholderText));
  lblMain_->setText(MlString(9, QStringLiteral("Main:")));
  lblExp_->setText(MlString(8, QStringLiteral("Exp:")));
  Label3_->setText(MlString(22, QStringLiteral("Version info: Software: ")));
  Label4_->setText(MlString(21, QStringLiteral("Firmware:")));
  Label5_->setText(MlString(20, QStringLiteral("Hardware:")));
  ShowText(txtExp_, MlString(7, QStringLiteral("empty")));
  txtLangChange_->setText(MlString(19, QStringLiteral("Click to change language / Pulse para cambiar de idioma")));
  ShowText(txtMain_, MlString(7, QStringLiteral("empty")));
}

void frmHandBox::Conectado(bool connected) {
  ShowText(ConectadoText_, connected ? MlString(5, QStringLiteral("CONNECTED")) : MlString(6, QStringLiteral("NOT CONNECTED")));
  // Dark green when connected, dark red otherwise.
  colourText(ConectadoText_, connected ? QColor(0x1b, 0x7a, 0x2e) : QColor(0xb0, 0x1c, 0x1c));
}

void frmHandBox::LabelButtons() {
  // Each port's user, as PortUserText words it for the value PortUser returns.
  ShowText(txtMain_, PortUserText(kMainPort, PortUser(kMainPort)));
  ShowText(txtExp_, PortUserText(kExpPort, PortUser(kExpPort)));
}

// By the version layout, 12123 shows "Dorrimac" and "BL 1.2.3". The hardware text is also the
// model that picDorrimac_Drop checks a dropped name against.
void frmHandBox::ShowFirmwareVersion(std::int32_t version) {
  ShowText(txtHwVer_, HardwareModelName(version));
  ShowText(txtFwVer_, FirmwareVersionText(version));
}

void frmHandBox::ShowSoftwareVersion(const QString& version) { ShowText(txtSwVer_, version); }

void frmHandBox::EnableButtons() {
  const bool atBootloader = hub().atBootloader;
  // The upgrade button stays enabled in the boot code, where a second drop can retry an upload;
  // configuration and stop do not.
  cmdFWUpgrade_->setEnabled(true);
  cmdConfig_->setEnabled(!atBootloader);
  cmdPanic_->setEnabled(!atBootloader);
}

void frmHandBox::ShowAtStart(bool minimized) { ShowFirstWindow(this, minimized); }

void frmHandBox::closeEvent(QCloseEvent* event) {
  // While an upgrade runs the close is refused and only remembered; picDorrimac_Drop calls close()
  // again when it ends.
  if (hub().upgradeRunning) {
    event->ignore();
    closeAfterUpgrade_ = true;
    return;
  }
  event->accept();
  Form_Unload();
}

void frmHandBox::Form_Unload() {
  // Guarded so that a second call, from another close, does nothing.
  if (unloaded_) return;
  unloaded_ = true;
  // Language changes no longer reach ApplyTexts once teardown has begun.
  disconnect(ml_RuntimeSupport, nullptr, this, nullptr);
  notificationArea_->remove();
  hide();
  // The hub is shut down after the window and tray icon are gone, and Unloaded is emitted last.
  ShutDownHub();
  emit Unloaded();
}

void frmHandBox::cmdPanic_Click() {
  const HubState& h = hub();
  // Checked in order: no open port, then boot code, then the stop itself, each with its own
  // message.
  if (!h.portOpen) {
    askPrompt(sorry("Can't stop with no communication!"));
  } else if (h.atBootloader) {
    askPrompt(sorry("Can't stop while at bootloader!"));
  } else if (StopEverything()) {
    askPrompt({QStringLiteral("Done"), QStringLiteral("Everything is stopped now!"), PromptIcon::Information});
  } else {
    askPrompt(sorry("Could not stop everything: the controller did not answer!"));
  }
}

// In the boot code configuration is refused; with an open port it runs at once; without one the
// window hides while the user is warned.
void frmHandBox::cmdConfig_Click() {
  const HubState& h = hub();
  if (h.atBootloader) {
    askPrompt(sorry("Can't configure while at bootloader!"));
    return;
  }
  if (h.portOpen) {
    RunConfiguration();
    return;
  }
  hide();
  const PromptAnswer answer = askPrompt({QStringLiteral("No connection!"),
                                         QStringLiteral("Without connection, you won't be able to perform\n"
                                                        "firmware upgrades nor adjust the temperature sensors"),
                                         PromptIcon::None, PromptButtons::OkCancel});
  // The prompt runs its own event loop, so the hub can stop meanwhile; then the window stays
  // hidden and nothing runs.
  if (!hub().running) return;
  // Cancel brings the window back; OK goes on to configuration without a port.
  if (answer == PromptAnswer::Cancel) show();
  else RunConfiguration();
}

void frmHandBox::cmdFWUpgrade_Click() {
  // Only explains: the upgrade itself starts from a drop on the picture, which runs the same
  // utility-program check.
  if (!hub().portOpen) {
    askPrompt(sorry("Can't upgrade firmware no communication!"));
  } else if (PortUser(kMainPort) != 0 || PortUser(kExpPort) != 0) {
    askPrompt({QString(), QStringLiteral("To initiate a firmware upgrade, please close all utility programs\n"
                                         "and then drop the new firmware file to the Dorrimac in the upper left")});
  } else {
    askPrompt({QString(), QStringLiteral("To initiate a firmware upgrade, please drop the\n"
                                         "new firmware file to the Dorrimac in the upper left")});
  }
}

// Always refuses; no language is changed from here.
void frmHandBox::txtLangChange_Click() {
  askPrompt({QStringLiteral("Sorry"), QStringLiteral("Language selection is unavailable for the moment")});
}

void frmHandBox::picDorrimac_Drop(const QStringList& files) {
  // Drops are ignored while the hub is not running or an upgrade is already under way.
  if (!hub().running || hub().upgradeRunning) return;
  // A nonzero user on either port blocks the upgrade before the file list is even looked at.
  if (PortUser(kMainPort) != 0 || PortUser(kExpPort) != 0) {
    askPrompt({QString(), QStringLiteral("To initiate a firmware upgrade, please close all utility programs")});
    return;
  }
  // An empty list, as droppedFiles gives for anything with a non-local URL, is ignored without a
  // word.
  if (files.isEmpty()) return;
  if (files.size() > 1) {
    askPrompt({QString(), QStringLiteral("Please drop a single file")});
    return;
  }
  const QString& name = files.front();
  // Checked against the model shown in txtHwVer_: with "Dorrimac" there, "fw/dorrimac_2.bin"
  // passes and "notes.txt" is flagged; an empty label leaves only the ".bin" test.
  const bool suspicious = IsSuspiciousFirmwareName(name, txtHwVer_->text());
  QString question = QStringLiteral("Are you sure you want to load the controller with\n%1?").arg(name);
  if (suspicious) question += QStringLiteral("\nDoes not look like a firmware file for your controller!");
  const PromptAnswer answer = askPrompt({QStringLiteral("Please confirm"), question,
                                         suspicious ? PromptIcon::Exclamation : PromptIcon::None,
                                         PromptButtons::YesNo});
  // Re-checked after the modal prompt, since the hub may have stopped while it was open.
  if (answer != PromptAnswer::Yes || !hub().running) return;
  // No TimerTick runs between stop and start, which span the whole upgrade, its waits and restarts
  // included.
  timer_->stop();
  UpgradeFirmware(name);
  timer_->start();
  // A close refused during the upgrade is carried out now.
  if (closeAfterUpgrade_) close();
}

}  // namespace orvelix::hub
