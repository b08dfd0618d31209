#include "focuser/frm_setup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ml_string_module.h"
#include "focuser/build_variant.h"
#include "runtime/mlruntime/runtime_support.h"

namespace orvelix::focuser {

using namespace orvelix::common;

frmSetup::frmSetup()
    : lblDriverInfo_(new QLabel(this)),
      cmdOK_(new QPushButton(this)),
      cmdCancel_(new QPushButton(this)),
      ml_RuntimeSupport(new mlruntime::RuntimeSupport(this)) {
  setObjectName(QStringLiteral("frmSetup"));
  lblDriverInfo_->setObjectName(QStringLiteral("lblDriverInfo"));
  cmdOK_->setObjectName(QStringLiteral("cmdOK"));
  cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
  setModal(true);
  cmdOK_->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK_);
  buttons->addWidget(cmdCancel_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->addWidget(lblDriverInfo_);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(ml_RuntimeSupport, &mlruntime::RuntimeSupport::LanguageChanged, this,
          [this](int LanguageID, const QString& Language) {
            MlSetLanguage(LanguageID, Language);
            ApplyTexts();
          });
  ApplyTexts();
}

frmSetup::~frmSetup() = default;

void frmSetup::ApplyTexts() {
  setWindowTitle(MlString(12, QStringLiteral("Configuration")));
  lblDriverInfo_->setText(QStringLiteral("%1 Version %2").arg(QLatin1String(ThisBuild().description),
                                                              QStringLiteral(ORVELIX_VERSION)));
  cmdOK_->setText(MlString(42, QStringLiteral("&OK")));
  cmdCancel_->setText(MlString(43, QStringLiteral("&Cancel")));
}

void frmSetup::done(int result) {
  result_ = result == QDialog::Accepted;
  QDialog::done(result);
}

}  // namespace orvelix::focuser
