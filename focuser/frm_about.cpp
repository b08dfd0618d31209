/*
 * Builds the about window and opens it through ShowAboutWindow, which keeps one instance in the
 * driver record and reuses it. Its texts come from the numbered language strings and are applied
 * again when the runtime reports a language change. The buttons close the window, start the system
 * information tool or open the traffic window.
 */
#include "focuser/frm_about.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/control_helpers.h"
#include "common/driver/web_logos.h"
#include "common/ml_string_module.h"
#include "common/prompt.h"
#include "common/windows_api.h"
#include "focuser/build_variant.h"
#include "focuser/focuser_state.h"
#include "focuser/frm_show.h"
#include "focuser/system_info.h"
#include "runtime/mlruntime/runtime_support.h"

namespace orvelix::focuser {

using namespace orvelix::common;

// Each child is named so that it can be looked up with findChild.
frmAbout::frmAbout()
    : picIcon_(named(new QLabel(this), QStringLiteral("picIcon"))),
      lblTitle_(named(new QLabel(this), QStringLiteral("lblTitle"))),
      lblVersion_(named(new QLabel(this), QStringLiteral("lblVersion"))),
      lblDescription_(named(new QLabel(this), QStringLiteral("lblDescription"))),
      cmdOK_(named(new QPushButton(this), QStringLiteral("cmdOK"))),
      cmdSysInfo_(named(new QPushButton(this), QStringLiteral("cmdSysInfo"))),
      cmdTraffic_(named(new QPushButton(this), QStringLiteral("cmdTraffic"))),
      ml_RuntimeSupport(new mlruntime::RuntimeSupport(this)) {
  setObjectName(QStringLiteral("frmAbout"));
  buildLayout();
  connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdSysInfo_, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
  connect(cmdTraffic_, &QPushButton::clicked, this, [] { ShowTrafficWindow(); });
  connect(ml_RuntimeSupport, &mlruntime::RuntimeSupport::LanguageChanged, this,
          [this](int LanguageID, const QString& Language) {
            MlSetLanguage(LanguageID, Language);
            ApplyTexts();
          });
  // Called once here so the window has its texts before any language change arrives.
  ApplyTexts();
}

frmAbout::~frmAbout() = default;

void frmAbout::buildLayout() {
  picIcon_->setPixmap(MakerEmblem(QSize(48, 48), devicePixelRatioF()));
  QFont title = lblTitle_->font();
  title.setBold(true);
  title.setPointSize(title.pointSize() + 2);
  lblTitle_->setFont(title);
  lblTitle_->setText(QLatin1String(ThisBuild().description));
  lblVersion_->setText(QStringLiteral("Version " ORVELIX_VERSION));
  cmdOK_->setDefault(true);

  auto* texts = new QVBoxLayout;
  texts->addWidget(lblTitle_);
  texts->addWidget(lblVersion_);
  texts->addSpacing(6);
  texts->addWidget(lblDescription_);
  texts->addStretch(1);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(cmdOK_);
  buttons->addWidget(cmdSysInfo_);
  buttons->addWidget(cmdTraffic_);
  buttons->addStretch(1);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(12);
  layout->addWidget(picIcon_, 0, Qt::AlignTop);
  layout->addLayout(texts, 1);
  layout->addLayout(buttons);
  // With a fixed size constraint the window takes the size its layout asks for and cannot be
  // resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmAbout::ApplyTexts() {
  // The default title ends in a space; trimmed removes it whichever string is used.
  setWindowTitle(MlString(61, QStringLiteral("About Orvelix Focuser ")).trimmed());
  lblDescription_->setText(MlString(66, QStringLiteral("Orvelix - motorized focuser")));
  cmdOK_->setText(MlString(63, QStringLiteral("OK")));
  cmdSysInfo_->setText(MlString(64, QStringLiteral("System &Information")));
  cmdTraffic_->setText(MlString(62, QStringLiteral("ASCOM traffic")));
}

void frmAbout::cmdSysInfo_Click() {
  // A false return from StartSystemInfo is the only case that shows the prompt.
  if (!StartSystemInfo()) askPrompt({QString(), QStringLiteral("System information is not available at this moment")});
}

void ShowAboutWindow() {
  FocuserState& s = focuser();
  // Created only on the first call. Later calls reuse the same window, which closing has only
  // hidden.
  if (!s.aboutWindow) s.aboutWindow = std::make_unique<frmAbout>();
  // Applied on every show, so a change of AlwaysOnTop since the last opening takes effect.
  SetTopMost(s.aboutWindow.get(), s.AlwaysOnTop);  // "the windows always visible"
  s.aboutWindow->show();
  s.aboutWindow->raise();
  s.aboutWindow->activateWindow();
}

}  // namespace orvelix::focuser
