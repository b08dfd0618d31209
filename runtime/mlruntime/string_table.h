// A program's texts in one language, as kept in its string-table data file.
//
// The file is UTF-8, one text per line:
//     <id> "<text>"
// Blank lines and lines starting with '#' are ignored. Inside the quotes, \" \\ \n and
// \t stand for a quote, a backslash, a line feed and a tab; everything else is taken as
// written, so leading and trailing blanks of a text survive editors that trim lines.
#pragma once
#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orvelix::mlruntime {

using StringTable = std::map<std::int32_t, QString>;

struct ParsedStringTable {
  StringTable texts;
  // "line 7: ..." for every line left out; a table that builds into a program has none.
  std::vector<std::string> errors;
};

ParsedStringTable parseStringTable(std::string_view utf8);

}  // namespace orvelix::mlruntime
