/*
 * Serves line-based commands over a Unix stream socket from inside the caller's poll loop.
 * listen() removes only a stale socket owned by the same user, then binds with a private mode. On
 * each turn the caller takes descriptors from addPollFds(), polls them, and hands the results to
 * service(). service() accepts new peers or, for each client, reads bytes, splits them into lines,
 * calls the handler per line and queues the answers. Each entry in clients_ keeps its own input
 * and output buffers, and is dropped when it disconnects, overflows a buffer or fails.
 */
#include "sim/control_server.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvelix::sim {

namespace {
constexpr size_t kMaxLine = 64 * 1024;
constexpr int64_t kListenerRestUs = 100'000;

// Compares the connecting process's uid, taken from the kernel through SO_PEERCRED, with ours; a
// failed lookup counts as a different user.
bool peerIsOurUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

// Sends what the socket takes now; false when the client is gone.
bool sendPending(int fd, std::string& output) {
  while (!output.empty()) {
    const ssize_t n = ::send(fd, output.data(), output.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    // A full socket buffer is not a failure: what is left stays in output and goes out when poll
    // later reports POLLOUT.
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    output.erase(0, static_cast<size_t>(n));
  }
  return true;
}
}  // namespace

ControlServer::~ControlServer() {
  for (auto& c : clients_) ::close(c.fd);
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    ::unlink(path_.c_str());
  }
}

bool ControlServer::listen(const std::string& path, std::string& error) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    error = "control socket path too long: " + path;
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  struct stat st {};
  // lstat rather than stat, so a symlink at the path is judged as itself and refused instead of
  // being followed.
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode) || st.st_uid != getuid()) {
      error = "control socket " + path + ": something else is there (not a socket of ours); not replaced";
      return false;
    }
    ::unlink(path.c_str());  // left behind by an earlier simulator
  }
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Private from its first moment: a mode set after bind would leave a gap.
  const mode_t oldMask = ::umask(0177);
  const bool bound = listenFd_ >= 0 && ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  // umask and its restore may change errno, so the bind error is saved and put back for the
  // message below.
  const int bindError = errno;
  ::umask(oldMask);
  errno = bindError;
  if (!bound || ::listen(listenFd_, 16) != 0) {
    error = "control socket " + path + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  return true;
}

void ControlServer::addPollFds(std::vector<pollfd>& fds, int64_t nowUs, int64_t& wakeUs) const {
  // At kMaxClients the listener is left out of the set, so new connections wait in the backlog
  // instead of being accepted.
  if (clients_.size() < kMaxClients) {
    // While the listener rests it is skipped, and wakeUs is pulled down so poll returns in time to
    // try it again.
    if (nowUs >= listenerRestsUntilUs_) fds.push_back({listenFd_, POLLIN, 0});
    else if (wakeUs < 0 || listenerRestsUntilUs_ < wakeUs) wakeUs = listenerRestsUntilUs_;
  }
  // A client whose input ended watches only POLLOUT, and with nothing queued it watches no events
  // at all, leaving only POLLHUP and POLLERR, which poll reports anyway.
  for (const auto& c : clients_)
    fds.push_back({c.fd, static_cast<short>((c.inputEnded ? 0 : POLLIN) | (c.output.empty() ? 0 : POLLOUT)), 0});
}

void ControlServer::accept(int64_t nowUs) {
  const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) {
    // Out of descriptors the listener stays readable; without a rest the loop spins.
    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
      listenerRestsUntilUs_ = nowUs + kListenerRestUs;
    return;
  }
  if (!peerIsOurUser(fd)) {
    ::close(fd);
    return;
  }
  clients_.push_back({fd, {}, {}});
}

void ControlServer::service(const std::vector<pollfd>& fds, int64_t nowUs, const Handler& handler) {
  // Departing clients are erased after the loop because serveClient works on a reference into
  // clients_; a client added by accept() in this round has no entry in fds yet.
  std::vector<int> gone;
  for (const auto& p : fds) {
    if (p.revents == 0) continue;
    if (p.fd == listenFd_) {
      accept(nowUs);
      continue;
    }
    auto it = std::find_if(clients_.begin(), clients_.end(), [&](const Client& c) { return c.fd == p.fd; });
    if (it != clients_.end() && !serveClient(*it, p.revents, handler)) gone.push_back(p.fd);
  }
  for (int fd : gone) {
    ::close(fd);
    std::erase_if(clients_, [&](const Client& c) { return c.fd == fd; });
  }
}

bool ControlServer::serveClient(Client& client, short revents, const Handler& handler) {
  // POLLHUP and POLLERR also lead to a recv, which then returns 0 or an error and so ends or drops
  // the client.
  if (!client.inputEnded && (revents & (POLLIN | POLLHUP | POLLERR))) {
    char buf[4096];
    const ssize_t n = ::recv(client.fd, buf, sizeof buf, MSG_DONTWAIT);
    // EINTR or an empty socket leaves n negative; the rest of the method then runs with nothing
    // appended.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    client.inputEnded = n == 0;
    if (n > 0) client.input.append(buf, static_cast<size_t>(n));
    size_t nl;
    while ((nl = client.input.find('\n')) != std::string::npos) {
      std::string line = client.input.substr(0, nl);
      client.input.erase(0, nl + 1);
      // CRLF endings are accepted: one trailing carriage return is stripped before the handler
      // sees the line.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      client.output += handler(line) + "\n";
      if (client.output.size() > kMaxOutput) return false;  // it does not read its answers
    }
    // Checked after all complete lines are taken out, so only an unterminated remainder longer
    // than kMaxLine drops the client.
    if (client.input.size() > kMaxLine) return false;
  }
  // The client stays until its input has ended and every queued answer is sent; a hard send error
  // drops it at once.
  return sendPending(client.fd, client.output) && !(client.inputEnded && client.output.empty());
}

}  // namespace orvelix::sim
