#include "sim/control_server.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvelix::sim {

namespace {
constexpr size_t kMaxLine = 64 * 1024;

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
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
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ::unlink(path.c_str());
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, 16) != 0) {
    error = "control socket " + path + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  return true;
}

void ControlServer::addPollFds(std::vector<pollfd>& fds) const {
  fds.push_back({listenFd_, POLLIN, 0});
  for (const auto& c : clients_) fds.push_back({c.fd, POLLIN, 0});
}

void ControlServer::service(const std::vector<pollfd>& fds, const Handler& handler) {
  std::vector<int> gone;
  for (const auto& p : fds) {
    if (p.revents == 0) continue;
    if (p.fd == listenFd_) {
      const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) clients_.push_back({fd, {}});
      continue;
    }
    auto it = std::find_if(clients_.begin(), clients_.end(), [&](const Client& c) { return c.fd == p.fd; });
    if (it != clients_.end() && !serveClient(*it, handler)) gone.push_back(p.fd);
  }
  for (int fd : gone) {
    ::close(fd);
    std::erase_if(clients_, [&](const Client& c) { return c.fd == fd; });
  }
}

bool ControlServer::serveClient(Client& client, const Handler& handler) {
  char buf[4096];
  const ssize_t n = ::recv(client.fd, buf, sizeof buf, MSG_DONTWAIT);
  if (n < 0) return errno == EAGAIN || errno == EINTR;
  if (n == 0) return false;
  client.pending.append(buf, static_cast<size_t>(n));
  size_t nl;
  while ((nl = client.pending.find('\n')) != std::string::npos) {
    std::string line = client.pending.substr(0, nl);
    client.pending.erase(0, nl + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!writeAll(client.fd, handler(line) + "\n")) return false;
  }
  return client.pending.size() <= kMaxLine;
}

}  // namespace orvelix::sim
