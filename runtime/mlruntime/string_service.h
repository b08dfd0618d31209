// The string service of the multi-language runtime: one per process, it looks up a
// program's texts by id and language.
#pragma once
#include <QString>
#include <cstdint>
#include <map>

#include "runtime/mlruntime/string_table.h"

namespace orvelix::mlruntime {

inline constexpr std::int32_t kEnglish = 9;
inline constexpr std::int32_t kSpanish = 3082;

// Where a program's tables are compiled in: one resource file per language named
// <anything>_<language id>.txt (english_9.txt, spanish_3082.txt).
inline constexpr char kStringTablesResourceFolder[] = ":/orvelix/strings";

class StringService {
 public:
  // Takes the tables compiled into this program (kStringTablesResourceFolder).
  void UseModuleResources();
  void UseTable(std::int32_t languageId, StringTable table);

  // The text of `id` in that language's table; the English text of the same id when
  // the language lacks it or has no table; empty when English lacks it too.
  QString GetString(std::int32_t id, std::int32_t languageId) const;

 private:
  std::map<std::int32_t, StringTable> tables_;
};

}  // namespace orvelix::mlruntime
