/*
 * Reads the prompt log that programs answering their own message boxes write, and gives each test
 * a log of its own. ScopedPromptLog creates a private temporary folder and sets ORVELIX_PROMPTS
 * and ORVELIX_PROMPT_LOG for as long as it lives. waitFor re-reads the whole log every 10 ms until
 * an entry matches or the time runs out.
 */
#include "testing/prompt_log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orvelix::testing {

std::vector<PromptLogEntry> readPromptLog(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  const std::string text = bytes.str();
  std::vector<PromptLogEntry> entries;
  std::size_t begin = 0;
  // A line without its line feed is still being written by another process.
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', begin)) {
    // Lines that the parser rejects are skipped rather than ending the read.
    if (auto entry = orvelix::common::parsePromptLogLine(std::string_view(text).substr(begin, end - begin)))
      entries.push_back(std::move(*entry));
    begin = end + 1;
  }
  return entries;
}

ScopedPromptLog::ScopedPromptLog() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "orvelix-prompts-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) std::abort();
  folder_ = tmpl;
  path_ = folder_ + "/prompts.log";
  mode_.emplace("ORVELIX_PROMPTS", "auto");
  log_.emplace("ORVELIX_PROMPT_LOG", path_);
}

ScopedPromptLog::~ScopedPromptLog() {
  // The variables are restored in the reverse order of setting, and before the folder and its log
  // are removed.
  log_.reset();
  mode_.reset();
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

std::optional<PromptLogEntry> ScopedPromptLog::waitFor(const std::function<bool(const PromptLogEntry&)>& match,
                                                       std::chrono::milliseconds timeout) const {
  std::optional<PromptLogEntry> found;
  waitUntil(
      [&] {
        for (const PromptLogEntry& entry : entries()) {
          if (match(entry)) {
            found = entry;
            return true;
          }
        }
        return false;
      },
      timeout, std::chrono::milliseconds(10));
  return found;
}

}  // namespace orvelix::testing
