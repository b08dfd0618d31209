#include "runtime/mlruntime/runtime_support.h"

#include <QList>
#include <QPointer>

#include "runtime/mlruntime/string_service.h"

namespace orvelix::mlruntime {
namespace {

// The runtime's process-wide state; every call comes from the one UI thread.
struct RuntimeState {
  std::int32_t languageId = kEnglish;
  QString languageName = QStringLiteral("English");
  QList<RuntimeSupport*> holders;
};

// Never destroyed: a holder that outlives static destruction still unregisters safely.
RuntimeState& state() {
  static RuntimeState* instance = new RuntimeState;
  return *instance;
}

}  // namespace

RuntimeSupport::RuntimeSupport(QObject* parent) : QObject(parent) { state().holders.append(this); }

RuntimeSupport::~RuntimeSupport() { state().holders.removeOne(this); }

std::int32_t RuntimeSupport::CurrentLanguageID() { return state().languageId; }

QString RuntimeSupport::CurrentLanguageName() { return state().languageName; }

void RuntimeSupport::ChangeLanguage(std::int32_t languageId, const QString& name) {
  state().languageId = languageId;
  state().languageName = name;
  QList<QPointer<RuntimeSupport>> holders;
  for (RuntimeSupport* holder : state().holders) holders.append(holder);
  for (const QPointer<RuntimeSupport>& holder : holders) {
    if (holder) emit holder->LanguageChanged(languageId, name);
  }
}

}  // namespace orvelix::mlruntime
