// The prompt log: one line per message box answered in non-interactive mode
// (ORVELIX_PROMPTS=auto), appended to the file named by ORVELIX_PROMPT_LOG. Seven
// fields separated by tabs, ending in a line feed:
//
//   program  title  text  icon  buttons  answer  wait
//
//   program  file name of the program that asked (orvelix, focuser, ...)
//   icon     none | information | exclamation | critical | question
//   buttons  the buttons in their order, joined by commas: OK | OK,Cancel | Yes,No |
//            Yes,No,Cancel | Retry,Cancel | Abort,Retry,Ignore
//   answer   the button that answered: the default button
//   wait     modal (the program waited for the answer) | modeless (shown without waiting)
//
// In every field a backslash is written \\, a line feed \n, a carriage return \r and a
// tab \t, so one box is always one line. Example:
//   orvelix<TAB>Problem<TAB>Failed to load libtkl.so<TAB>critical<TAB>OK<TAB>OK<TAB>modal
//
// No Qt here: the programs write with it and the tests read with it.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace orvelix::common {

struct PromptLogEntry {
  std::string program, title, text, icon, buttons, answer, wait;
};

inline std::string escapePromptField(std::string_view field) {
  std::string out;
  for (char c : field) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

inline std::optional<std::string> unescapePromptField(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    if (++i == field.size()) return std::nullopt;
    switch (field[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

inline std::string formatPromptLogLine(const PromptLogEntry& entry) {
  std::string line;
  for (const std::string* field : {&entry.program, &entry.title, &entry.text, &entry.icon,
                                   &entry.buttons, &entry.answer, &entry.wait}) {
    if (!line.empty()) line += '\t';
    line += escapePromptField(*field);
  }
  return line + '\n';
}

// One line without its line feed; nullopt when it does not have the seven fields.
inline std::optional<PromptLogEntry> parsePromptLogLine(std::string_view line) {
  PromptLogEntry entry;
  std::array<std::string*, 7> fields = {&entry.program, &entry.title,  &entry.text, &entry.icon,
                                        &entry.buttons, &entry.answer, &entry.wait};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t tab = line.find('\t');
    if ((tab == std::string_view::npos) != (i + 1 == fields.size())) return std::nullopt;
    std::optional<std::string> field = unescapePromptField(line.substr(0, tab));
    if (!field) return std::nullopt;
    *fields[i] = std::move(*field);
    line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
  }
  return entry;
}

}  // namespace orvelix::common
