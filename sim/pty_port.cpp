#include "sim/pty_port.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace orvelix::sim {

namespace {
struct Opened {
  int master = -1;
  int slave = -1;
  std::string path;
};

bool openOne(Opened& out, std::string& error) {
  const int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m < 0) {
    error = std::string("posix_openpt: ") + std::strerror(errno);
    return false;
  }
  char name[PATH_MAX];
  if (grantpt(m) != 0 || unlockpt(m) != 0 || ptsname_r(m, name, sizeof name) != 0) {
    error = std::string("pty setup: ") + std::strerror(errno);
    ::close(m);
    return false;
  }
  const int s = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (s < 0) {
    error = std::string("open ") + name + ": " + std::strerror(errno);
    ::close(m);
    return false;
  }
  // Raw from the start: with the default line discipline our replies would be
  // echoed back to us and line ends rewritten before the host even configured it.
  termios t{};
  tcgetattr(s, &t);
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  cfsetspeed(&t, B115200);
  tcsetattr(s, TCSANOW, &t);
  fcntl(m, F_SETFL, fcntl(m, F_GETFL) | O_NONBLOCK);
  out = {m, s, name};
  return true;
}

void closeOne(Opened& o) {
  if (o.slave >= 0) ::close(o.slave);
  if (o.master >= 0) ::close(o.master);
  o = {};
}
}  // namespace

bool PtyPort::open(const std::string& avoidPath, std::string& error) {
  close();
  Opened first;
  if (!openOne(first, error)) return false;
  if (first.path == avoidPath) {
    // The kernel hands out the lowest free number, often the one just released;
    // holding it while taking a second one forces a different path.
    Opened second;
    const bool ok = openOne(second, error);
    closeOne(first);
    if (!ok) return false;
    first = second;
  }
  master_ = first.master;
  slave_ = first.slave;
  path_ = first.path;
  return true;
}

void PtyPort::close() {
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
  master_ = slave_ = -1;
}

size_t PtyPort::unreadByHost() const {
  int n = 0;
  if (slave_ < 0 || ioctl(slave_, FIONREAD, &n) != 0 || n < 0) return 0;
  return static_cast<size_t>(n);
}

}  // namespace orvelix::sim
