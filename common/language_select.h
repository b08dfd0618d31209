// LanguageSelect: the language dialog of the hub. At start-up it applies the language
// kept in the multi-language runtime's own settings ("MultiLang", "LangId"); shown,
// it lets the user pick a language, which every window of the program follows.
#pragma once
#include <QDialog>

class QListWidget;
class QPushButton;

namespace orvelix::mlruntime {
class RuntimeSupport;
}

namespace orvelix::common {

class LanguageSelect : public QDialog {
 public:
  // Loads the dialog and unloads it again. IsStartup: takes the stored language and
  // announces it to every notification object. Otherwise: shows the dialog modally,
  // then stores the current language.
  static void ShowDialog(bool IsStartup);

  explicit LanguageSelect(QWidget* parent = nullptr);

  void InitialiseForm();     // one entry per language, the current one selected
  void ml_UpdateControls();  // caption text 10, button text 12

 private:
  void chooseSelected();  // OKButton, or a double click in the list

  QListWidget* languageList_;
  QPushButton* okButton_;
  orvelix::mlruntime::RuntimeSupport* ml_RuntimeSupport;
};

}  // namespace orvelix::common
