// The multi-language runtime's own per-program settings (the language dialog's
// "MultiLang" section), kept apart from the program's settings:
// HKEY_CURRENT_USER\Software\MLRuntime\<program file name>\<section>.
#pragma once
#include <QString>

namespace orvelix::mlruntime {

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue);
void SaveSetting(const QString& section, const QString& key, const QString& value);  // failures ignored

}  // namespace orvelix::mlruntime
