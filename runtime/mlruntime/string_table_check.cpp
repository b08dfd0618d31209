// Build step of every program with string tables: refuses a table file with a bad
// line, or a translation holding an id that the English table lacks.
//   orvelix-string-table-check ENGLISH_FILE [OTHER_LANGUAGE_FILE...]
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/mlruntime/string_table.h"

using orvelix::mlruntime::ParsedStringTable;
using orvelix::mlruntime::parseStringTable;

namespace {

bool readTable(const char* path, ParsedStringTable& table) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "%s: cannot be read\n", path);
    return false;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  table = parseStringTable(bytes.str());
  for (const std::string& error : table.errors) std::fprintf(stderr, "%s: %s\n", path, error.c_str());
  return table.errors.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s ENGLISH_FILE [OTHER_LANGUAGE_FILE...]\n", argv[0]);
    return 2;
  }
  ParsedStringTable english;
  bool ok = readTable(argv[1], english);
  for (int i = 2; i < argc; ++i) {
    ParsedStringTable other;
    ok = readTable(argv[i], other) && ok;
    for (const auto& [id, text] : other.texts) {
      if (english.texts.count(id) == 0) {
        std::fprintf(stderr, "%s: id %d is missing from the English table %s\n", argv[i], id, argv[1]);
        ok = false;
      }
    }
  }
  return ok ? 0 : 1;
}
