// The prompt log of programs that answer their message boxes by themselves
// (ORVELIX_PROMPTS=auto); one entry per box, format in common/prompt_log_format.h.
#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/prompt_log_format.h"
#include "testing/testing.h"

namespace orvelix::testing {

using orvelix::common::PromptLogEntry;

// The complete lines of the log; none when it does not exist yet.
std::vector<PromptLogEntry> readPromptLog(const std::string& path);

// Points ORVELIX_PROMPTS=auto and ORVELIX_PROMPT_LOG at a fresh log in a private folder
// (inherited by child processes); restores both and removes the folder on destruction.
class ScopedPromptLog {
 public:
  ScopedPromptLog();
  ~ScopedPromptLog();
  ScopedPromptLog(const ScopedPromptLog&) = delete;
  ScopedPromptLog& operator=(const ScopedPromptLog&) = delete;

  const std::string& path() const { return path_; }
  std::vector<PromptLogEntry> entries() const { return readPromptLog(path_); }
  // The first entry that matches, waiting for it up to `timeout`; nullopt when none came.
  std::optional<PromptLogEntry> waitFor(const std::function<bool(const PromptLogEntry&)>& match,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  std::string folder_;
  std::string path_;
  std::optional<ScopedEnv> mode_;
  std::optional<ScopedEnv> log_;
};

}  // namespace orvelix::testing
