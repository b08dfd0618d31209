/*
 * Loads each language's texts from the resource folder into a map keyed by language id and answers
 * lookups with a fallback to English; UseModuleResources or UseTable must run before GetString
 * finds anything.
 */
#include "runtime/mlruntime/string_service.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace orvelix::mlruntime {

void StringService::UseModuleResources() {
  // The id comes from the digits before ".txt": spanish_3082.txt gives 3082, and names without
  // such digits are skipped.
  static const QRegularExpression kLanguageFile(QStringLiteral("_(\\d+)\\.txt$"));
  QDir folder(QString::fromLatin1(kStringTablesResourceFolder));
  for (const QString& name : folder.entryList(QDir::Files)) {
    QRegularExpressionMatch match = kLanguageFile.match(name);
    QFile file(folder.filePath(name));
    if (!match.hasMatch() || !file.open(QIODevice::ReadOnly)) continue;
    QByteArray bytes = file.readAll();
    // A bad line would already have failed the build (orvelix_add_string_tables).
    UseTable(match.captured(1).toInt(),
             parseStringTable(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
                 .texts);
  }
}

void StringService::UseTable(std::int32_t languageId, StringTable table) {
  // A later table for the same language replaces the earlier one.
  tables_[languageId] = std::move(table);
}

QString StringService::GetString(std::int32_t id, std::int32_t languageId) const {
  for (std::int32_t language : {languageId, kEnglish}) {
    auto table = tables_.find(language);
    if (table == tables_.end()) continue;
    auto text = table->second.find(id);
    if (text != table->second.end()) return text->second;
  }
  return {};
}

}  // namespace orvelix::mlruntime
