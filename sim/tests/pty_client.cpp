/*
 * Opens the pty path as a host program would, in raw mode. Every reader shares pending_: fill()
 * does at most one read, waiting until a deadline, and appends it there. readFrame, readBytes and
 * drainUntil each take what they need from the front and leave the rest for later calls. A failed
 * open leaves fd_ at -1, which ok() reports.
 */
#include "sim/tests/pty_client.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace orvelix::testing {

PtyClient::PtyClient(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) return;
  termios t{};
  tcgetattr(fd_, &t);
  // Raw mode keeps the line discipline from echoing or translating bytes such as "\n\r".
  cfmakeraw(&t);
  tcsetattr(fd_, TCSANOW, &t);
}

PtyClient::~PtyClient() {
  if (fd_ >= 0) ::close(fd_);
}

bool PtyClient::send(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    // Partial writes are retried; an error or a zero-length write gives up.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool PtyClient::fill(std::chrono::steady_clock::time_point deadline) {
  // Less than one millisecond left counts as expired.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return false;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
  char buf[4096];
  const ssize_t n = ::read(fd_, buf, sizeof buf);
  if (n <= 0) return false;
  pending_.append(buf, static_cast<size_t>(n));
  return true;
}

std::string PtyClient::readFrame(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    // Rescans from the start each time. The last "!" before a "#" opens the frame, so in "x!a!b#"
    // all of it is returned. A "#" closing "!#" with an empty payload resets the search.
    size_t open = std::string::npos;
    for (size_t i = 0; i < pending_.size(); ++i) {
      if (pending_[i] == '!') open = i;
      else if (pending_[i] == '#' && open != std::string::npos && i > open + 1) {
        std::string frame = pending_.substr(0, i + 1);
        pending_.erase(0, i + 1);
        return frame;
      } else if (pending_[i] == '#') {
        open = std::string::npos;
      }
    }
    // On a timeout, the bytes collected so far stay in pending_.
    if (!fill(deadline)) return "";
  }
}

std::string PtyClient::readBytes(size_t n, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (pending_.size() < n && fill(deadline)) {
  }
  std::string out = pending_.substr(0, n);
  pending_.erase(0, out.size());
  return out;
}

std::string PtyClient::drain(std::chrono::milliseconds window) {
  return drainUntil(std::chrono::steady_clock::now() + window);
}

std::string PtyClient::drainUntil(std::chrono::steady_clock::time_point deadline) {
  // Keeps reading until the deadline passes or poll reports nothing more.
  while (fill(deadline)) {
  }
  std::string out;
  out.swap(pending_);
  return out;
}

std::string PtyClient::ask(std::string_view command, std::chrono::milliseconds timeout) {
  // If the write fails, no reply is awaited.
  if (!send("!" + std::string(command) + "#")) return "";
  return readFrame(timeout);
}

}  // namespace orvelix::testing
