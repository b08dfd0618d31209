/*
 * Builds the modal setup dialog: for each pin a label and two number boxes, then the offset box
 * and the OK and Cancel buttons. The constructor keeps a copy of the settings in values_ and fills
 * the boxes from it. OK reads every box through the getters, which may rewrite a box they cannot
 * read, copies the results into values_ and accepts; Cancel only rejects, so values_ stays as
 * taken in. A language change from the runtime support switches the module's language and
 * reapplies the texts.
 */
#include "pindriver/frm_setup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "common/control_helpers.h"
#include "common/ml_string_module.h"
#include "common/number_fields.h"
#include "pindriver/temperature_math.h"
#include "runtime/mlruntime/runtime_support.h"

namespace orvelix::pindriver {
namespace {

using namespace orvelix::common;

QLineEdit* numberBox(QWidget* parent, const QString& name) {
  auto* box = named(new QLineEdit(parent), name);
  box->setAlignment(Qt::AlignRight);
  // The width fits the text "-888888" in the box's own font and stays fixed whatever the value.
  box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-888888")));
  return box;
}

// The box shows the value it is read as.
std::int16_t resetBox(QLineEdit* box, std::int16_t replacement) {
  box->setText(QString::number(replacement));
  return replacement;
}

}  // namespace

frmSetup::frmSetup(const PinSettings& settings, QWidget* parent)
    : QDialog(parent),
      Label1_(named(new QLabel(QStringLiteral("Activate     Deactivate"), this), QStringLiteral("Label1"))),
      Label4_(named(new QLabel(QStringLiteral("Delta to:"), this), QStringLiteral("Label4"))),
      Label9_(named(new QLabel(QStringLiteral("Int. sens. offset:"), this), QStringLiteral("Label9"))),
      txtIntOffset_(numberBox(this, QStringLiteral("txtIntOffset"))),
      cmdOK_(named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("cmdOK"))),
      cmdCancel_(named(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("cmdCancel"))),
      ml_RuntimeSupport(new mlruntime::RuntimeSupport(this)),
      values_(settings) {
  setObjectName(QStringLiteral("frmSetup"));
  for (int p = 0; p < kPins; ++p) {
    // The per-pin widgets are created here, before buildLayout, which places them in the grid.
    Label2_[p] = named(new QLabel(this), controlArrayName("Label2", p));
    txtDeltaToActivate_[p] = numberBox(this, controlArrayName("txtDeltaToActivate", p));
    txtDeltaToDeactivate_[p] = numberBox(this, controlArrayName("txtDeltaToDeactivate", p));
  }
  buildLayout();
  connect(ml_RuntimeSupport, &mlruntime::RuntimeSupport::LanguageChanged, this,
          [this](int LanguageID, const QString& Language) {
            MlSetLanguage(LanguageID, Language);
            ApplyTexts();
          });
  connect(cmdOK_, &QPushButton::clicked, this, &frmSetup::cmdOK_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  ApplyTexts();
  for (int p = 0; p < kPins; ++p) {
    // Each box starts with the stored value; text that later cannot be read is reset by the
    // getter, not here.
    setDeltaToActivate(p, settings.DeltaToActivate[p]);
    setDeltaToDeactivate(p, settings.DeltaToDeActivate[p]);
    Label2_[p]->setText(QStringLiteral("Pin %1").arg(p + 1));
  }
  setIntSenOffset(settings.SIntOffset);
}

frmSetup::~frmSetup() = default;

void frmSetup::buildLayout() {
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(4);
  grid->addWidget(Label4_, 0, 0, Qt::AlignLeft | Qt::AlignBottom);
  grid->addWidget(Label1_, 0, 1, 1, 2, Qt::AlignCenter);
  for (int p = 0; p < kPins; ++p) {
    grid->addWidget(Label2_[p], p + 1, 0, Qt::AlignRight);
    grid->addWidget(txtDeltaToActivate_[p], p + 1, 1);
    grid->addWidget(txtDeltaToDeactivate_[p], p + 1, 2);
  }

  auto* offset = new QHBoxLayout;
  offset->addWidget(Label9_);
  offset->addStretch(1);
  offset->addWidget(txtIntOffset_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK_);
  buttons->addWidget(cmdCancel_);
  // OK is the default button, so Enter in a box accepts the dialog.
  cmdOK_->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 10, 12, 10);
  layout->addLayout(grid);
  layout->addSpacing(6);
  layout->addLayout(offset);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmSetup::ApplyTexts() {
  setWindowTitle(MlString(137, QStringLiteral("Configuration")));
  Label1_->setText(MlString(145, QStringLiteral("Activate     Deactivate")));
  Label4_->setText(MlString(146, QStringLiteral("Delta to:")));
  Label9_->setText(MlString(136, QStringLiteral("Int. sens. offset:")));
  cmdOK_->setText(MlString(97, QStringLiteral("OK")));
  cmdCancel_->setText(MlString(144, QStringLiteral("Cancel")));
}

// pin must be 0 to kPins-1, since std::array's [] does not check it. Text such as "abc", or a
// number beyond 16 bits, gives no value, so the box is set to "1" and 1 is returned.
std::int16_t frmSetup::DeltaToActivate(int pin) {
  const std::optional<std::int16_t> value = FieldInteger<std::int16_t>(txtDeltaToActivate_[pin]->text());
  return value ? *value : resetBox(txtDeltaToActivate_[pin], 1);
}
void frmSetup::setDeltaToActivate(int pin, std::int16_t value) {
  txtDeltaToActivate_[pin]->setText(QString::number(value));
}
std::int16_t frmSetup::DeltaToDeactivate(int pin) {
  const std::optional<std::int16_t> value = FieldInteger<std::int16_t>(txtDeltaToDeactivate_[pin]->text());
  return value ? *value : resetBox(txtDeltaToDeactivate_[pin], 0);
}
void frmSetup::setDeltaToDeactivate(int pin, std::int16_t value) {
  txtDeltaToDeactivate_[pin]->setText(QString::number(value));
}
std::int16_t frmSetup::IntSenOffset() {
  const std::optional<std::int16_t> value = FieldInteger<std::int16_t>(txtIntOffset_->text());
  // The offset must also pass OffsetInRange; a readable but out-of-range value is treated like
  // unreadable text: the box shows "0" and 0 is returned.
  return value && OffsetInRange(*value) ? *value : resetBox(txtIntOffset_, 0);
}
void frmSetup::setIntSenOffset(std::int16_t value) { txtIntOffset_->setText(QString::number(value)); }

// Every box is read, and possibly rewritten, before accept(), so values() is complete when exec()
// returns Accepted.
void frmSetup::cmdOK_Click() {
  for (int p = 0; p < kPins; ++p) {
    values_.DeltaToActivate[p] = DeltaToActivate(p);
    values_.DeltaToDeActivate[p] = DeltaToDeactivate(p);
  }
  values_.SIntOffset = IntSenOffset();
  accept();
}

}  // namespace orvelix::pindriver
