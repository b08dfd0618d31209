#include "platform/serial.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace orvelix::platform::serial {
namespace {

using Clock = std::chrono::steady_clock;

// Time-outs live beside the descriptor, not in it, so they are per process; the
// handle server ships them with every duplicate.
std::mutex timeoutsMutex;
std::unordered_map<int, Timeouts>& timeoutTable() {
  static std::unordered_map<int, Timeouts> table;
  return table;
}
// Descriptors this process opened with TIOCEXCL. The flag belongs to the tty, not
// to the descriptor, and outlives a close while duplicates stay open elsewhere; the
// opener drops it on close so that it can open the port again at once. Duplicates
// never drop it: a borrower closing its copy must not lift the owner's claim.
std::unordered_set<int>& exclusiveSet() {
  static std::unordered_set<int> set;
  return set;
}

struct BaudEntry {
  int baud;
  speed_t code;
};

constexpr BaudEntry kBauds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},
    {150, B150},       {200, B200},       {300, B300},       {600, B600},
    {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000},
};

bool baudCode(int baud, speed_t& code) {
  for (const auto& entry : kBauds) {
    if (entry.baud == baud) {
      code = entry.code;
      return true;
    }
  }
  return false;
}

int baudValue(speed_t code) {
  for (const auto& entry : kBauds) {
    if (entry.code == code) return entry.baud;
  }
  return 0;
}

void makeRaw(termios& tio) {
  tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                        ICRNL | IXON | IXOFF | IXANY | INPCK | IUCLC | IMAXBEL);
  tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  // Reads never block in the driver: readPort waits with poll and its own clock.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
}

// Milliseconds left until `deadline`, rounded up so a wait never ends early.
int msUntil(Clock::time_point deadline) {
  auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return ms > 0x7fffffff ? 0x7fffffff : static_cast<int>(ms);
}

// Follows the bytes exactly as the reply reader examines them, so a read ends early
// only when the reader will find a complete frame in what was read.
class FrameWatch {
 public:
  bool feed(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      char c = data[i];
      if (c == '\0') {
        continue;  // the reader drops NUL bytes as noise
      } else if (c == '!') {
        inFrame_ = true;
        payload_ = 0;
      } else if (c == '#') {
        if (inFrame_ && payload_ > 0) return true;
        inFrame_ = false;
      } else if (inFrame_) {
        ++payload_;
      }
    }
    return false;
  }

 private:
  bool inFrame_ = false;
  std::size_t payload_ = 0;
};

}  // namespace

int openPort(const std::string& devicePath, bool exclusive) {
  // O_NONBLOCK keeps open from waiting for carrier; all later waits use poll.
  int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  termios tio{};
  if (!isatty(fd) || tcgetattr(fd, &tio) != 0) {
    ::close(fd);
    return -1;
  }
  makeRaw(tio);
  if (tcsetattr(fd, TCSANOW, &tio) != 0 || (exclusive && ioctl(fd, TIOCEXCL) != 0)) {
    ::close(fd);
    return -1;
  }
  std::lock_guard lock(timeoutsMutex);
  timeoutTable().erase(fd);  // a recycled number must not inherit a closed port's time-outs
  if (exclusive) exclusiveSet().insert(fd);
  else exclusiveSet().erase(fd);
  return fd;
}

void closePort(int fd) {
  if (fd < 0) return;
  {
    std::lock_guard lock(timeoutsMutex);
    timeoutTable().erase(fd);
    if (exclusiveSet().erase(fd) > 0) ioctl(fd, TIOCNXCL);
  }
  ::close(fd);
}

bool getLineSettings(int fd, LineSettings& out) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return false;
  out.baud = baudValue(cfgetospeed(&tio));
  switch (tio.c_cflag & CSIZE) {
    case CS5: out.dataBits = 5; break;
    case CS6: out.dataBits = 6; break;
    case CS7: out.dataBits = 7; break;
    default: out.dataBits = 8; break;
  }
  out.parity = (tio.c_cflag & PARENB) ? ((tio.c_cflag & PARODD) ? 'O' : 'E') : 'N';
  out.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
  return true;
}

bool setLineSettings(int fd, const LineSettings& settings) {
  speed_t speed{};
  if (!baudCode(settings.baud, speed)) return false;
  tcflag_t size{};
  switch (settings.dataBits) {
    case 5: size = CS5; break;
    case 6: size = CS6; break;
    case 7: size = CS7; break;
    case 8: size = CS8; break;
    default: return false;
  }
  if (settings.stopBits != 1 && settings.stopBits != 2) return false;
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return false;
  makeRaw(tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
  tio.c_cflag |= size;
  switch (settings.parity) {
    case 'N': break;
    case 'E': tio.c_cflag |= PARENB; break;
    case 'O': tio.c_cflag |= PARENB | PARODD; break;
    default: return false;
  }
  if (settings.stopBits == 2) tio.c_cflag |= CSTOPB;
  if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0) return false;
  return tcsetattr(fd, TCSANOW, &tio) == 0;
}

bool setTimeouts(int fd, const Timeouts& timeouts) {
  if (fd < 0 || fcntl(fd, F_GETFD) < 0) return false;
  std::lock_guard lock(timeoutsMutex);
  timeoutTable()[fd] = timeouts;
  return true;
}

Timeouts getTimeouts(int fd) {
  std::lock_guard lock(timeoutsMutex);
  auto it = timeoutTable().find(fd);
  return it == timeoutTable().end() ? Timeouts{} : it->second;
}

long readPort(int fd, char* buffer, std::size_t size) {
  if (fd < 0) return -1;
  if (size == 0) return 0;
  const Timeouts t = getTimeouts(fd);
  if (t.readInterval == UINT32_MAX && t.readTotalMultiplier == 0 && t.readTotalConstant == 0) {
    // The Windows "return at once with what is there" setting.
    ssize_t n = ::read(fd, buffer, size);
    if (n < 0) return errno == EAGAIN || errno == EINTR ? 0 : -1;
    return static_cast<long>(n);
  }
  const auto start = Clock::now();
  const uint64_t totalMs = uint64_t{t.readTotalMultiplier} * size + t.readTotalConstant;
  const bool hasTotal = totalMs > 0;
  const auto totalDeadline = start + std::chrono::milliseconds(totalMs);
  Clock::time_point intervalDeadline{};
  FrameWatch frame;
  std::size_t got = 0;

  while (got < size) {
    int waitMs = -1;
    if (hasTotal) waitMs = msUntil(totalDeadline);
    if (got > 0 && t.readInterval > 0) {
      int intervalMs = msUntil(intervalDeadline);
      waitMs = waitMs < 0 ? intervalMs : std::min(waitMs, intervalMs);
    }
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, waitMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return got > 0 ? static_cast<long>(got) : -1;
    }
    if (ready == 0) break;  // a time-out: whatever arrived is the result
    ssize_t n = ::read(fd, buffer + got, size - got);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return got > 0 ? static_cast<long>(got) : -1;
    }
    if (n == 0) {
      // Readable yet empty: the other end hung up. Report it instead of spinning.
      return got > 0 ? static_cast<long>(got) : -1;
    }
    bool complete = frame.feed(buffer + got, static_cast<std::size_t>(n));
    got += static_cast<std::size_t>(n);
    // A steady stream must not stretch the read beyond its total time-out.
    if (complete || (hasTotal && Clock::now() >= totalDeadline)) break;
    intervalDeadline = Clock::now() + std::chrono::milliseconds(t.readInterval);
  }
  return static_cast<long>(got);
}

long writePort(int fd, const char* data, std::size_t size) {
  if (fd < 0) return -1;
  const Timeouts t = getTimeouts(fd);
  const uint64_t totalMs = uint64_t{t.writeTotalMultiplier} * size + t.writeTotalConstant;
  const bool hasTotal = totalMs > 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(totalMs);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return done > 0 ? static_cast<long>(done) : -1;
    int waitMs = hasTotal ? msUntil(deadline) : -1;
    if (hasTotal && waitMs == 0) break;
    pollfd p{fd, POLLOUT, 0};
    int ready = ::poll(&p, 1, waitMs);
    if (ready == 0) break;
    if (ready < 0 && errno != EINTR) return done > 0 ? static_cast<long>(done) : -1;
    if (ready > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p.revents & POLLOUT)) {
      return done > 0 ? static_cast<long>(done) : -1;
    }
  }
  return static_cast<long>(done);
}

bool purge(int fd, bool receive, bool transmit) {
  if (!receive && !transmit) return fcntl(fd, F_GETFD) >= 0;
  int queue = receive && transmit ? TCIOFLUSH : (receive ? TCIFLUSH : TCOFLUSH);
  return tcflush(fd, queue) == 0;
}

bool clearError(int fd) {
  // Output suspended by a stray stop request is the one lasting error state a tty
  // keeps; restart it. The non-blocking mode that every wait here relies on is shared
  // with duplicates, so put it back in case another holder changed it.
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  if (!(flags & O_NONBLOCK) && fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
  return tcflow(fd, TCOON) == 0;
}

}  // namespace orvelix::platform::serial
