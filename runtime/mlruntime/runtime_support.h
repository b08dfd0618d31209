// The multi-language runtime's notification object. Every window and client object
// holds one; ChangeLanguage on any of them makes the runtime's language the given one
// and raises LanguageChanged on every notification object of the process.
#pragma once
#include <QObject>
#include <QString>
#include <cstdint>

namespace orvelix::mlruntime {

class RuntimeSupport : public QObject {
  Q_OBJECT
 public:
  explicit RuntimeSupport(QObject* parent = nullptr);
  ~RuntimeSupport() override;

  // The runtime's current language; 9 and "English" until a ChangeLanguage.
  static std::int32_t CurrentLanguageID();
  static QString CurrentLanguageName();

  // Handlers run one after the other on the calling thread, before this returns; one
  // that destroys another holder's object is safe (that object is then skipped).
  void ChangeLanguage(std::int32_t languageId, const QString& name);

 signals:
  void LanguageChanged(int LanguageID, const QString& Language);
};

}  // namespace orvelix::mlruntime
