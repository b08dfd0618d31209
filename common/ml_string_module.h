// MlStringModule: the program's texts by id in its current language, from the string
// tables compiled into the program (orvelix_add_string_tables).
//
// A window or client object holds a notification object and follows language changes:
//   ml_RuntimeSupport = new orvelix::mlruntime::RuntimeSupport(this);
//   connect(ml_RuntimeSupport, &RuntimeSupport::LanguageChanged, this,
//           [this](int id, const QString& name) { MlSetLanguage(id, name); ApplyTexts(); });
#pragma once
#include <QString>
#include <cstdint>
#include <vector>

namespace orvelix::common {

// Once per process, before the first window; a second call does nothing.
void MlInit();

// The text of `id` in the current language; the English text of the id when that
// language lacks it; empty when the program's tables lack it. The fallback, the English
// wording written at the call site for the reader, is not used.
QString MlString(std::int32_t id, const QString& fallback = {});

std::vector<std::int32_t> MlLanguages();  // 9 (English), 3082 (Spanish)

// The current language becomes `languageId` when it is one of MlLanguages, else 9.
// The name is not used.
void MlSetLanguage(std::int32_t languageId, const QString& languageName);
std::int16_t MlCurrentLanguage();  // 9 until set

// "English", "Español" or "Invalid Language Index".
QString MlLanguageName(std::int32_t languageId);

}  // namespace orvelix::common
