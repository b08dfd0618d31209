#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvelix::platform {
namespace {

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// PATH is searched before forking: nothing between fork and exec may allocate.
std::string resolveProgram(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return isExecutableFile(name) ? name : std::string();
  const char* pathVar = getenv("PATH");
  std::string path = pathVar ? pathVar : "/usr/local/bin:/usr/bin:/bin";
  std::size_t begin = 0;
  while (begin <= path.size()) {
    std::size_t end = path.find(':', begin);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(begin, end - begin);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (isExecutableFile(candidate)) return candidate;
    begin = end + 1;
  }
  return {};
}

bool writeAll(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads until end of file; the count of bytes read, -1 on an error.
ssize_t readAll(int fd, void* data, std::size_t size) {
  char* bytes = static_cast<char*>(data);
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, bytes + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

[[noreturn]] void runGrandchild(const char* program, char* const* argv, char* const* envp,
                                int errorPipe) {
  // A fresh program starts with default signal handling and nothing blocked, and
  // inherits no descriptor of ours but the standard three.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
  syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
  execve(program, argv, envp);
  int err = errno;
  writeAll(errorPipe, &err, sizeof err);
  _exit(127);
}

}  // namespace

std::string ownExecutablePath() {
  std::string buffer(256, '\0');
  while (true) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string ownFolder() {
  std::string path = ownExecutablePath();
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Forks twice so that the program is adopted by init (or the nearest subreaper)
// instead of becoming our child: nobody here will ever reap it. The middle process
// reports the program's pid; a close-on-exec pipe tells an exec failure from a start.
pid_t startDetached(const std::vector<std::string>& argv, ShowState show) {
  if (argv.empty()) return -1;
  std::string program = resolveProgram(argv[0]);
  if (program.empty()) return -1;

  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::string showEntry =
      std::string("ORVELIX_SHOW=") + (show == ShowState::Minimized ? "minimized" : "normal");
  std::vector<char*> env;
  for (char** e = environ; e && *e; ++e) {
    if (std::strncmp(*e, "ORVELIX_SHOW=", 13) != 0) env.push_back(*e);
  }
  env.push_back(showEntry.data());
  env.push_back(nullptr);

  int pidPipe[2], errorPipe[2];
  if (pipe2(pidPipe, O_CLOEXEC) != 0) return -1;
  if (pipe2(errorPipe, O_CLOEXEC) != 0) {
    ::close(pidPipe[0]);
    ::close(pidPipe[1]);
    return -1;
  }
  pid_t middle = fork();
  if (middle == 0) {
    ::close(pidPipe[0]);
    ::close(errorPipe[0]);
    setsid();
    pid_t grandchild = fork();
    if (grandchild == 0) {
      ::close(pidPipe[1]);
      runGrandchild(program.c_str(), args.data(), env.data(), errorPipe[1]);
    }
    writeAll(pidPipe[1], &grandchild, sizeof grandchild);
    _exit(grandchild > 0 ? 0 : 1);
  }
  ::close(pidPipe[1]);
  ::close(errorPipe[1]);
  pid_t started = -1;
  if (middle > 0) {
    if (readAll(pidPipe[0], &started, sizeof started) != static_cast<ssize_t>(sizeof started)) {
      started = -1;
    }
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    // End of file without an errno means the exec succeeded.
    int execError = 0;
    if (started > 0 && readAll(errorPipe[0], &execError, sizeof execError) != 0) started = -1;
  }
  ::close(pidPipe[0]);
  ::close(errorPipe[0]);
  return started > 0 ? started : -1;
}

pid_t startDetachedCommandLine(const std::string& commandLine, ShowState show) {
  std::vector<std::string> argv;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;  // "" is an argument of its own, even if empty
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) argv.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) argv.push_back(std::move(word));
  return startDetached(argv, show);
}

bool pidExists(pid_t pid) {
  if (pid <= 0) return false;
  return kill(pid, 0) == 0 || errno != ESRCH;
}

bool pidAlive(pid_t pid) {
  if (!pidExists(pid)) return false;
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;  // no look inside: it exists, so it counts as alive
  char stat[512];
  const ssize_t n = ::read(fd, stat, sizeof stat - 1);
  ::close(fd);
  if (n <= 0) return true;
  stat[n] = '\0';
  // The state follows the command name, which may itself hold ") ".
  const char* close = std::strrchr(stat, ')');
  if (close == nullptr || close[1] == '\0' || close[2] == '\0') return true;
  return close[2] != 'Z' && close[2] != 'X';
}

}  // namespace orvelix::platform
