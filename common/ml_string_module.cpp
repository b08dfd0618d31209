/*
 * Keeps the process-wide string service and the current language id behind MlString. MlInit
 * creates the service lazily, and MlSetLanguage only ever stores a listed language.
 */
#include "common/ml_string_module.h"

#include <algorithm>
#include <memory>

#include "runtime/mlruntime/string_service.h"

namespace orvelix::common {
namespace {

using orvelix::mlruntime::kEnglish;
using orvelix::mlruntime::kSpanish;
using orvelix::mlruntime::StringService;

struct LanguageState {
  std::unique_ptr<StringService> service;
  std::int16_t current = kEnglish;
};

LanguageState& state() {
  static LanguageState instance;
  return instance;
}

}  // namespace

void MlInit() {
  // A second call returns at once, as does the call MlString makes before every lookup.
  if (state().service) return;
  state().service = std::make_unique<StringService>();
  state().service->UseModuleResources();
}

QString MlString(std::int32_t id, const QString&) {
  // Calls MlInit first, so lookups work even before the program's own init.
  MlInit();
  return state().service->GetString(id, state().current);
}

std::vector<std::int32_t> MlLanguages() { return {kEnglish, kSpanish}; }

void MlSetLanguage(std::int32_t languageId, const QString&) {
  const std::vector<std::int32_t> languages = MlLanguages();
  const bool known = std::find(languages.begin(), languages.end(), languageId) != languages.end();
  // Unlisted ids fall back to English, which keeps current within MlLanguages and within the int16
  // cast.
  state().current = static_cast<std::int16_t>(known ? languageId : kEnglish);
}

std::int16_t MlCurrentLanguage() { return state().current; }

QString MlLanguageName(std::int32_t languageId) {
  switch (languageId) {
    case kEnglish: return QStringLiteral("English");
    case kSpanish: return QStringLiteral("Español");
    default: return QStringLiteral("Invalid Language Index");
  }
}

}  // namespace orvelix::common
