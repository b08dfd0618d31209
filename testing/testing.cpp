/*
 * Gives each test its own per-user folders, plus the helpers tests use to start, feed, read and
 * stop child processes. ScopedUserState points the XDG variables into a temporary folder that
 * children inherit. On destruction it finds, through /proc, processes whose runtime folder lies
 * there, stops them and removes the folder. ChildProcess owns a posix_spawn child with optional
 * pipes; readLine keeps output across calls in pending_, and wait records reaping so that the
 * destructor kills and reaps only a child not yet waited for.
 */
#include "testing/testing.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace orvelix::testing {
namespace {
const char* const kXdgVars[] = {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_STATE_HOME",
                                "XDG_DATA_HOME", "XDG_CACHE_HOME"};

// The processes whose environment places their runtime folder inside `root`: those the
// test's programs started on their own (a hub a driver started, a driver the bus
// started), which no ChildProcess of the test stops.
std::vector<pid_t> processesLivingIn(const std::string& root) {
  // The trailing slash keeps a root such as /tmp/orvelix-test-ab from matching
  // /tmp/orvelix-test-abc.
  const std::string marker = std::string("XDG_RUNTIME_DIR=") + root + "/";
  std::vector<pid_t> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    // Only all-digit entries of /proc are processes.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    // The test process carries the same variable and must not be stopped.
    if (pid == getpid()) continue;
    const int fd = ::open((entry.path() / "environ").c_str(), O_RDONLY | O_CLOEXEC);
    // Processes that ended meanwhile, or whose environment cannot be read, are skipped.
    if (fd < 0) continue;
    std::string environment;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) environment.append(buf, static_cast<size_t>(n));
    ::close(fd);
    // environ holds NUL-separated NAME=value entries; each is tested for the marker at its start.
    for (size_t at = 0; at < environment.size();) {
      if (environment.compare(at, marker.size(), marker) == 0) {
        found.push_back(pid);
        break;
      }
      const size_t end = environment.find('\0', at);
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  return found;
}

bool gone(pid_t pid) {
  // ESRCH means no process has that pid; one that exists but refuses the signal still counts as
  // present unless it is a zombie.
  if (kill(pid, 0) != 0 && errno == ESRCH) return true;
  // A zombie child of this process has ended; its ChildProcess reaps it.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field, state;
  // /proc/PID/stat begins "pid (comm) state"; the third field read is the state letter, and an
  // unreadable file leaves it empty, so the process counts as present.
  stat >> field >> field >> state;
  return state == "Z";
}

void stopProcessesLivingIn(const std::string& root) {
  const std::vector<pid_t> living = processesLivingIn(root);
  for (pid_t pid : living) kill(pid, SIGTERM);
  const auto allGone = [&] {
    for (pid_t pid : living) {
      if (!gone(pid)) return false;
    }
    return true;
  };
  // After five seconds any survivor gets SIGKILL, with no further wait.
  if (waitUntil(allGone, std::chrono::seconds(5))) return;
  for (pid_t pid : living) kill(pid, SIGKILL);
}
}

ScopedUserState::ScopedUserState() {
  // mkdtemp replaces the XXXXXX in place, hence the writable buffer from data().
  std::string tmpl = (std::filesystem::temp_directory_path() / "orvelix-test-XXXXXX").string();
  // Without its folder a test cannot isolate its state, so the process aborts.
  if (mkdtemp(tmpl.data()) == nullptr) std::abort();
  root_ = tmpl;
  for (const char* var : kXdgVars) {
    if (const char* old = getenv(var)) saved_[var] = old;
    std::string dir = root_ + "/" + var;
    std::filesystem::create_directories(dir);
    // Owner access alone (0700), which the XDG rules ask of a runtime folder.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    setenv(var, dir.c_str(), 1);
  }
}

ScopedUserState::~ScopedUserState() {
  // Each variable goes back to its saved value, and one that was unset before the test is removed
  // again.
  for (const char* var : kXdgVars) {
    auto it = saved_.find(var);
    if (it != saved_.end()) setenv(var, it->second.c_str(), 1);
    else unsetenv(var);
  }
  // Nothing a test started outlives its state: a hub started by a driver, say, would
  // otherwise supervise a controller that is gone for as long as the machine runs.
  stopProcessesLivingIn(root_);
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(root_, ec);
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
  // Copied before setenv, since the pointer getenv returns may not stay valid once the environment
  // changes.
  if (const char* old = getenv(name_.c_str())) saved_ = old;
  if (value) setenv(name_.c_str(), value->c_str(), 1);
  else unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (saved_) setenv(name_.c_str(), saved_->c_str(), 1);
  else unsetenv(name_.c_str());
}

std::string binPath(const std::string& name) {
  const char* bin = getenv("ORVELIX_BIN");
  // With ORVELIX_BIN unset the path is relative to the current folder, e.g. "./carrowin".
  return std::string(bin ? bin : ".") + "/" + name;
}

std::string testBinPath(const std::string& name) {
  char self[PATH_MAX];
  // One byte is kept for the terminating null that readlink does not write.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  // Without the link the bare name is returned, which posix_spawnp then looks up on PATH.
  if (n <= 0) return name;
  self[n] = '\0';
  return (std::filesystem::path(self).parent_path() / name).string();
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds step) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    // The condition is tested before the deadline, so a zero timeout still tests it once; after
    // the last sleep it is tested again, so a wait can run past the timeout by one step plus the
    // condition's own time.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(step);
  }
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool captureStdout,
                           bool pipeStdin, bool withStderr) {
  std::vector<char*> args;
  // posix_spawnp takes non-const char pointers; the strings stay owned by argv and outlive the
  // call.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int fds[2] = {-1, -1};
  if (captureStdout) {
    // O_CLOEXEC keeps both ends out of other children; dup2 in the child gives a copy without the
    // flag, so its standard output stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) std::abort();
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (withStderr) posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  }
  int in[2] = {-1, -1};
  if (pipeStdin) {
    if (pipe2(in, O_CLOEXEC) != 0) std::abort();
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  }
  pid_t pid = -1;
  // On failure pid_ stays -1 and started() is false; the pipes are still set up below, and
  // readLine then sees EOF.
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  if (captureStdout) {
    // The parent closes its write end so that the read end sees EOF once the child and anything it
    // started close theirs.
    close(fds[1]);
    stdoutFd_ = fds[0];
  }
  if (pipeStdin) {
    // The parent likewise keeps only the write end of the child's standard input.
    close(in[0]);
    stdinFd_ = in[1];
  }
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), stdoutFd_(other.stdoutFd_), stdinFd_(other.stdinFd_),
      pending_(std::move(other.pending_)), reaped_(other.reaped_) {
  // The moved-from object then owns no process or descriptors, so its destructor neither kills nor
  // closes anything.
  other.pid_ = -1;
  other.stdoutFd_ = -1;
  other.stdinFd_ = -1;
}

ChildProcess::~ChildProcess() {
  // A child already reaped by wait is not signalled, since its pid may belong to another process
  // by then.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (stdoutFd_ >= 0) close(stdoutFd_);
  closeStdin();
}

bool ChildProcess::writeStdin(std::string_view text) {
  if (stdinFd_ < 0) return false;
  // A child that is gone must fail the write, not end the test with SIGPIPE.
  sigset_t pipeSignal, old;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  // Blocks SIGPIPE for this thread only; a write to a closed pipe then fails with EPIPE and leaves
  // the signal pending.
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
  bool ok = true;
  while (!text.empty()) {
    ssize_t n = write(stdinFd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  // The pending SIGPIPE is taken with a zero timeout before the old mask is restored, so it is
  // never delivered.
  if (!ok && errno == EPIPE) {
    const timespec now{0, 0};
    sigtimedwait(&pipeSignal, nullptr, &now);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return ok;
}

void ChildProcess::closeStdin() {
  if (stdinFd_ >= 0) close(stdinFd_);
  stdinFd_ = -1;
}

bool ChildProcess::readLine(std::string& line, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    auto nl = pending_.find('\n');
    // Lines already buffered are returned before any read, so one read that brought several lines
    // serves several calls.
    if (nl != std::string::npos) {
      line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // left is recomputed after each read, so the whole call, not each read, is bounded by the
    // timeout.
    if (stdoutFd_ < 0 || left.count() <= 0) return false;
    pollfd p{stdoutFd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buf[512];
    ssize_t n = read(stdoutFd_, buf, sizeof buf);
    // EOF or a read error ends the call; bytes after the last newline stay in pending_ and are
    // never returned as a line.
    if (n <= 0) return false;
    pending_.append(buf, static_cast<size_t>(n));
  }
}

void ChildProcess::signal(int sig) {
  if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

int ChildProcess::wait(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return -1;
  int status = 0;
  // WNOHANG every 2 ms lets the wait give up; on -1 the child stays unreaped for a later wait or
  // for the destructor.
  bool done = waitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, timeout,
                        std::chrono::milliseconds(2));
  if (!done) return -1;
  reaped_ = true;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // SIGKILL (9), for example, gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace orvelix::testing
