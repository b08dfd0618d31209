/*
 * Runs test code as an unprivileged user in a forked child, and makes a scratch folder that any
 * user may write into. The child drops supplementary groups, then its gid, then its uid, runs the
 * task only if the uid really changed, and writes one result byte to a pipe that the parent polls
 * for up to 30 seconds. run() kills and reaps the child once the byte is read; the constructor
 * leaves the child paused until the destructor kills and reaps it.
 */
#include "testing/other_user.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvelix::testing {
namespace {

// Forks a child that becomes the other user and runs `task`; the child reports the
// task's result as one byte on a pipe, then either ends or stays until killed.
pid_t startAsOtherUser(const std::function<bool()>& task, bool stay, int& resultFd) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    char result = 0;
    // Groups and gid go before setuid, because once the uid is unprivileged they can no longer be
    // changed; if any step fails the task is skipped and 0 is reported.
    if (setgroups(0, nullptr) == 0 && setgid(OtherUser::kGid) == 0 && setuid(OtherUser::kUid) == 0 &&
        getuid() == OtherUser::kUid) {
      result = task() ? 1 : 0;
    }
    [[maybe_unused]] auto n = ::write(pipeFds[1], &result, 1);
    if (stay)
      while (true) pause();
    _exit(result ? 0 : 1);
  }
  ::close(pipeFds[1]);
  resultFd = pipeFds[0];
  // When fork fails, the read end is closed here and -1 is returned, so callers must not read or
  // close resultFd.
  if (pid < 0) ::close(resultFd);
  return pid;
}

bool readResult(int fd) {
  pollfd p{fd, POLLIN, 0};
  char result = 0;
  const bool got = ::poll(&p, 1, 30'000) == 1 && ::read(fd, &result, 1) == 1;
  ::close(fd);
  return got && result == 1;
}

void killAndReap(pid_t pid) {
  ::kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

bool OtherUser::available() { return geteuid() == 0; }

bool OtherUser::run(const std::function<bool()>& task) {
  int fd = -1;
  const pid_t pid = startAsOtherUser(task, false, fd);
  if (pid < 0) return false;
  const bool ok = readResult(fd);
  killAndReap(pid);
  return ok;
}

OtherUser::OtherUser(const std::function<bool()>& task) {
  int fd = -1;
  pid_ = startAsOtherUser(task, true, fd);
  if (pid_ > 0) ok_ = readResult(fd);
}

OtherUser::~OtherUser() {
  if (pid_ > 0) killAndReap(pid_);
}

SharedFolder::SharedFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "orvelix-shared-XXXXXX").string();
  // mkdtemp creates the folder with mode 0700, so chmod widens it; either failure aborts the test
  // run.
  if (mkdtemp(tmpl.data()) == nullptr || chmod(tmpl.c_str(), 01777) != 0) std::abort();
  path_ = tmpl;
}

SharedFolder::~SharedFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace orvelix::testing
