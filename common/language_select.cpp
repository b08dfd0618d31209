/*
 * Loads and stores the hub's language choice and offers the dialog that changes it. ShowDialog
 * builds a short-lived dialog and InitialiseForm fills its list. chooseSelected sets the module's
 * language, tells the notification object and hides the dialog. Hiding ends exec, so ShowDialog
 * can then store the result.
 */
#include "common/language_select.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ml_string_module.h"
#include "runtime/mlruntime/runtime_settings.h"
#include "runtime/mlruntime/runtime_support.h"

namespace orvelix::common {
namespace {

using orvelix::mlruntime::RuntimeSupport;

const QString kSection = QStringLiteral("MultiLang");

}  // namespace

void LanguageSelect::ShowDialog(bool IsStartup) {
  LanguageSelect dialog;
  if (IsStartup) {
    // A missing stored id defaults to 9; a non-numeric one reads as 0, which MlSetLanguage turns
    // into English.
    const std::int32_t id = mlruntime::GetSetting(kSection, QStringLiteral("LangId"), QStringLiteral("9")).toInt();
    const QString name = mlruntime::GetSetting(kSection, QStringLiteral("LangName"), QString());
    MlSetLanguage(id, name);
    dialog.ml_RuntimeSupport->ChangeLanguage(id, name);
    dialog.InitialiseForm();
    return;
  }
  dialog.InitialiseForm();
  dialog.exec();
  // Stores whatever language is current once the dialog closes, so closing it without choosing
  // writes back the unchanged language; the name comes from MlLanguageName, not from the list.
  mlruntime::SaveSetting(kSection, QStringLiteral("LangId"), QString::number(MlCurrentLanguage()));
  mlruntime::SaveSetting(kSection, QStringLiteral("LangName"), MlLanguageName(MlCurrentLanguage()));
}

LanguageSelect::LanguageSelect(QWidget* parent)
    : QDialog(parent),
      languageList_(new QListWidget(this)),
      okButton_(new QPushButton(this)),
      ml_RuntimeSupport(new RuntimeSupport(this)) {
  setObjectName(QStringLiteral("LanguageSelect"));
  languageList_->setObjectName(QStringLiteral("LanguageList"));
  okButton_->setObjectName(QStringLiteral("OKButton"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(languageList_);
  layout->addWidget(okButton_);
  connect(okButton_, &QPushButton::clicked, this, &LanguageSelect::chooseSelected);
  connect(languageList_, &QListWidget::itemDoubleClicked, this, &LanguageSelect::chooseSelected);
  // On LanguageChanged the dialog adopts the new language and retranslates its caption and button.
  connect(ml_RuntimeSupport, &RuntimeSupport::LanguageChanged, this, [this](int id, const QString& name) {
    MlSetLanguage(id, name);
    ml_UpdateControls();
  });
  ml_UpdateControls();
}

void LanguageSelect::InitialiseForm() {
  // Cleared first, so a second call does not duplicate entries; MlSetLanguage keeps the current id
  // among MlLanguages, so one entry ends up selected.
  languageList_->clear();
  for (std::int32_t id : MlLanguages()) {
    auto* item = new QListWidgetItem(MlLanguageName(id), languageList_);
    item->setData(Qt::UserRole, id);
    if (id == MlCurrentLanguage()) languageList_->setCurrentItem(item);
  }
}

void LanguageSelect::ml_UpdateControls() {
  setWindowTitle(MlString(10, QStringLiteral("Select Language")));
  okButton_->setText(MlString(12, QStringLiteral("OK")));
}

void LanguageSelect::chooseSelected() {
  QListWidgetItem* item = languageList_->currentItem();
  // With nothing selected the dialog stays open.
  if (item == nullptr) return;
  MlSetLanguage(item->data(Qt::UserRole).toInt(), item->text());
  ml_RuntimeSupport->ChangeLanguage(MlCurrentLanguage(), MlLanguageName(MlCurrentLanguage()));
  hide();
}

}  // namespace orvelix::common
