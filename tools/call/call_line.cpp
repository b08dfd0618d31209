/*
 * Turns one line of text into words and the words into a call request; splitWords runs first, then
 * parseRequest works on its result.
 */
#include "tools/call/call_line.h"

#include "runtime/clientobj/names.h"

namespace orvelix::tools {

std::optional<std::vector<std::string>> splitWords(std::string_view line, std::string& why) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) return words;
    std::string word;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
      if (line[i] != '"') {
        word += line[i++];
        continue;
      }
      // A quote may open anywhere in a word, and the word goes on after it closes: ab"c d"e gives
      // abc de, and "" alone gives an empty word. Outside quotes a backslash is kept as it is.
      ++i;
      while (true) {
        if (i >= line.size()) {
          why = "a quote is not closed";
          return std::nullopt;
        }
        const char c = line[i++];
        if (c == '"') break;
        // A backslash at the very end of the line stays literal, and the loop then reports the
        // unclosed quote.
        if (c == '\\' && i < line.size()) {
          const char next = line[i++];
          word += next == 'n' ? '\n' : next;
        } else {
          word += c;
        }
      }
    }
    words.push_back(std::move(word));
  }
}

std::optional<CallRequest> parseRequest(const std::vector<std::string>& words, std::string& why) {
  if (words.empty()) {
    why = "no verb (get, put or call)";
    return std::nullopt;
  }
  const std::string& verb = words[0];
  std::string prefix;
  if (verb == "get") prefix = clientobj::kGetPrefix;
  else if (verb == "put") prefix = clientobj::kPutPrefix;
  else if (verb != "call") {
    why = "unknown verb \"" + verb + "\" (get, put or call)";
    return std::nullopt;
  }
  if (words.size() < 2) {
    why = verb + " needs a member name";
    return std::nullopt;
  }
  // For example, get Names 3 gives get_Names with args {"3"}; call uses the member name without a
  // prefix.
  return CallRequest{prefix + words[1], {words.begin() + 2, words.end()}};
}

}  // namespace orvelix::tools
