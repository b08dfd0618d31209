#include "hub/frm_config.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvelix::hub {

frmConfig::frmConfig(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmConfig"));
  setWindowTitle(QStringLiteral("Configuration options"));
  auto* layout = new QVBoxLayout(this);
  auto* note = new QLabel(QStringLiteral("The configuration options cannot be changed in this version yet."), this);
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("OKButton"));
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  layout->addWidget(buttons);
  connect(ok, &QPushButton::clicked, this, [this] {
    result_ = true;
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    result_ = false;
    reject();
  });
}

}  // namespace orvelix::hub
