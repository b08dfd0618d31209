/*
 * Parses a string-table file line by line into id-to-text entries plus one message per rejected
 * line, numbered from 1; a bad line is left out while the rest still load. parseStringTable splits
 * lines and skips blanks and comments, parseLine checks the <id> "<text>" shape, and quotedText
 * undoes the escapes before the bytes are decoded as UTF-8.
 */
#include "runtime/mlruntime/string_table.h"

#include <QStringDecoder>
#include <optional>

namespace orvelix::mlruntime {
namespace {

// Digits are checked against this after each step, so the 64-bit total never overflows and the
// cast to int32 holds; "1000000000" fails at its tenth digit.
constexpr std::int32_t kMaxId = 999999999;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The text between the quotes starting at `pos`, unescaped; nullopt with `error` set.
std::optional<std::string> quotedText(std::string_view line, std::size_t& pos, std::string& error) {
  std::string text;
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      ++pos;
      return text;
    }
    if (c != '\\') {
      text += c;
      continue;
    }
    // A backslash ending the line leaves the loop and reports the missing closing quote.
    if (++pos == line.size()) break;
    switch (line[pos]) {
      case '"': text += '"'; break;
      case '\\': text += '\\'; break;
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      default:
        error = std::string("unknown escape \\") + line[pos];
        return std::nullopt;
    }
  }
  error = "the text has no closing quote";
  return std::nullopt;
}

// One line's entry; false with `error` set when the line is not `<id> "<text>"`.
bool parseLine(std::string_view line, std::int32_t& id, QString& text, std::string& error) {
  std::size_t pos = 0;
  while (pos < line.size() && isBlank(line[pos])) ++pos;
  std::int64_t number = 0;
  std::size_t digitsStart = pos;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
    number = number * 10 + (line[pos] - '0');
    if (number > kMaxId) {
      error = "the id is too large";
      return false;
    }
    ++pos;
  }
  if (pos == digitsStart) {
    error = "a line must start with a number";
    return false;
  }
  std::size_t blanksStart = pos;
  while (pos < line.size() && isBlank(line[pos])) ++pos;
  // At least one blank must separate id and quote, so 12"x" is rejected.
  if (pos == blanksStart || pos == line.size() || line[pos] != '"') {
    error = "the number must be followed by a blank and a quoted text";
    return false;
  }
  auto raw = quotedText(line, pos, error);
  if (!raw) return false;
  while (pos < line.size() && isBlank(line[pos])) ++pos;
  if (pos != line.size()) {
    error = "nothing may follow the closing quote";
    return false;
  }
  // Decoding follows unescaping; the escapes only add ASCII bytes, so they cannot split a UTF-8
  // sequence.
  QStringDecoder decoder(QStringDecoder::Utf8);
  text = decoder(QByteArrayView(raw->data(), static_cast<qsizetype>(raw->size())));
  if (decoder.hasError()) {
    error = "the text is not UTF-8";
    return false;
  }
  id = static_cast<std::int32_t>(number);
  return true;
}

}  // namespace

ParsedStringTable parseStringTable(std::string_view utf8) {
  ParsedStringTable table;
  std::size_t lineNumber = 0;
  while (!utf8.empty()) {
    ++lineNumber;
    std::size_t end = utf8.find('\n');
    std::string_view line = utf8.substr(0, end);
    // A last line without a line feed has end npos: the line takes the rest and the view empties,
    // ending the loop.
    utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    std::int32_t id = 0;
    QString text;
    std::string error;
    // emplace keeps the first text of a repeated id; the later line is the one reported.
    if (parseLine(line, id, text, error) && !table.texts.emplace(id, text).second)
      error = "id " + std::to_string(id) + " appears twice";
    if (!error.empty()) table.errors.push_back("line " + std::to_string(lineNumber) + ": " + error);
  }
  return table;
}

}  // namespace orvelix::mlruntime
