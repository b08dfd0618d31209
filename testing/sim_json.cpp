/*
 * Reads values out of one-line JSON text by plain string search. valueAt finds the first `"key":`
 * anywhere in the line, nested or not, and each reader parses whatever follows it. stringAt is
 * shared by the string and string-array readers and moves their cursor past each closing quote.
 * Nothing checks the rest of the line; a reader gives nullopt or an empty vector when the key is
 * absent or its value has another shape.
 */
#include "testing/sim_json.h"

#include <charconv>

namespace orvelix::testing {
namespace {

// Position just after `"key":`, or npos.
std::size_t valueAt(const std::string& json, std::string_view key) {
  // The colon must follow the key's closing quote directly; with `"key" :` (a space) the key is
  // not found.
  const std::string quoted = "\"" + std::string(key) + "\":";
  const std::size_t at = json.find(quoted);
  return at == std::string::npos ? at : at + quoted.size();
}

// The string starting at the quote at `pos`; `pos` ends after its closing quote.
std::string stringAt(const std::string& json, std::size_t& pos) {
  std::string out;
  // Starts by skipping the opening quote, and stops at the first unescaped quote or at the end of
  // the text.
  for (++pos; pos < json.size() && json[pos] != '"'; ++pos) {
    // A lone backslash as the last character is kept as it is.
    if (json[pos] != '\\' || pos + 1 >= json.size()) {
      out += json[pos];
      continue;
    }
    const char escaped = json[++pos];
    if (escaped == 'u' && pos + 4 < json.size()) {
      unsigned code = 0;
      std::from_chars(json.data() + pos + 1, json.data() + pos + 5, code, 16);
      out += static_cast<char>(code);
      pos += 4;
    } else {
      // Any other escaped character, such as \" or \\, stands for itself.
      out += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped == 't' ? '\t' : escaped;
    }
  }
  // Steps past the closing quote so that the caller's cursor continues after the string.
  ++pos;
  return out;
}

}  // namespace

std::optional<int64_t> jsonNumber(const std::string& json, std::string_view key) {
  const std::size_t at = valueAt(json, key);
  if (at == std::string::npos) return std::nullopt;
  int64_t value = 0;
  // from_chars accepts no leading whitespace or '+', so `"key": 5` gives nullopt; a number
  // followed by more text, such as 5.7, reads as 5.
  const auto [end, ec] = std::from_chars(json.data() + at, json.data() + json.size(), value);
  if (ec != std::errc()) return std::nullopt;
  return value;
}

std::optional<bool> jsonFlag(const std::string& json, std::string_view key) {
  const std::size_t at = valueAt(json, key);
  if (at == std::string::npos) return std::nullopt;
  // Only the next characters are compared, so "truex" still counts as true.
  if (json.compare(at, 4, "true") == 0) return true;
  if (json.compare(at, 5, "false") == 0) return false;
  return std::nullopt;
}

std::optional<std::string> jsonString(const std::string& json, std::string_view key) {
  std::size_t at = valueAt(json, key);
  if (at == std::string::npos || at >= json.size() || json[at] != '"') return std::nullopt;
  return stringAt(json, at);
}

std::vector<std::string> jsonStringArray(const std::string& json, std::string_view key) {
  std::vector<std::string> out;
  std::size_t pos = valueAt(json, key);
  if (pos == std::string::npos || pos >= json.size() || json[pos] != '[') return out;
  // Every quoted string up to the first ']' outside a string is taken, whatever lies between, so
  // an array of objects yields keys and values alike.
  for (++pos; pos < json.size() && json[pos] != ']';) {
    if (json[pos] == '"') out.push_back(stringAt(json, pos));
    else ++pos;
  }
  return out;
}

std::vector<std::vector<int64_t>> jsonNumberArrays(const std::string& json, std::string_view key) {
  std::vector<std::vector<int64_t>> out;
  std::size_t pos = valueAt(json, key);
  if (pos == std::string::npos || pos >= json.size() || json[pos] != '[') return out;
  // Each inner array must start right after '[' or after the comma that follows the previous one;
  // a space there ends the reading. For [[0,1],[1,0]], 0 and 1 are read, then ']' and ',' are
  // skipped, and the second array follows.
  for (++pos; pos < json.size() && json[pos] == '[';) {
    std::vector<int64_t>& numbers = out.emplace_back();
    for (++pos; pos < json.size() && json[pos] != ']';) {
      int64_t value = 0;
      const auto [end, ec] = std::from_chars(json.data() + pos, json.data() + json.size(), value);
      // Any element that is not an integer (a space, a string, a nested array) discards every
      // array read so far.
      if (ec != std::errc()) return {};
      numbers.push_back(value);
      pos = static_cast<std::size_t>(end - json.data());
      if (pos < json.size() && json[pos] == ',') ++pos;
    }
    ++pos;  // the inner ']'
    if (pos < json.size() && json[pos] == ',') ++pos;
  }
  return out;
}

}  // namespace orvelix::testing
