// Test support: every test isolates its per-user state in a temporary folder,
// starts helper processes by path and stops them by pid, and waits with deadlines.
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace orvelix::testing {

// A fresh temporary folder with XDG_CONFIG_HOME, XDG_RUNTIME_DIR, XDG_STATE_HOME,
// XDG_DATA_HOME and XDG_CACHE_HOME pointing into it (set in this process's environment, so children
// inherit them). Restores the old values and removes the folder on destruction.
class ScopedUserState {
 public:
  ScopedUserState();
  ~ScopedUserState();
  ScopedUserState(const ScopedUserState&) = delete;
  ScopedUserState& operator=(const ScopedUserState&) = delete;
  const std::string& root() const { return root_; }

 private:
  std::string root_;
  std::map<std::string, std::string> saved_;
};

// Sets one environment variable (unsets it for nullopt) until destruction, then
// restores what was there.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// Path of a built program: $ORVELIX_BIN/name (the build's bin folder).
std::string binPath(const std::string& name);
// Path of a built test helper beside the running test executable.
std::string testBinPath(const std::string& name);

// Polls `condition` every `step` until it holds or `timeout` passed.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10),
               std::chrono::milliseconds step = std::chrono::milliseconds(5));

// A child process started with posix_spawn; killed (SIGKILL) and reaped on destruction
// unless it was waited for. Standard output can be captured through a pipe (with
// standard error joined to it when asked), and standard input fed through one.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv, bool captureStdout = false,
                        bool pipeStdin = false, bool withStderr = false);
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }
  // Reads one line of captured stdout (without the newline); false on time-out or EOF.
  bool readLine(std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Writes to the child's standard input (when piped); false when it is closed or gone.
  bool writeStdin(std::string_view text);
  void closeStdin();
  void signal(int sig);
  // Waits for the exit; returns the exit status (128+signal when killed), -1 on time-out.
  int wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));

 private:
  pid_t pid_ = -1;
  int stdoutFd_ = -1;
  int stdinFd_ = -1;
  std::string pending_;
  bool reaped_ = false;
};

}  // namespace orvelix::testing
