#include "platform/handle_server.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "platform/paths.h"

namespace orvelix::platform {
namespace {

// A peer that stalls must not hold up the serving thread or the requester for long.
constexpr int kPeerTimeoutMs = 2000;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// The address of the socket file `path`. However long the runtime folder's path, the
// address fits: a path too long for sun_path is reached through a descriptor of its
// folder (/proc/self/fd/N/name), which `folder` keeps open until bind or connect.
bool socketAddress(const std::string& path, sockaddr_un& addr, Fd& folder) {
  addr = {};
  addr.sun_family = AF_UNIX;
  std::string reachable = path;
  const std::size_t slash = path.rfind('/');
  if (path.size() >= sizeof addr.sun_path && slash != std::string::npos) {
    folder.reset(::open(path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return false;
    reachable = "/proc/self/fd/" + std::to_string(folder.get()) + path.substr(slash);
  }
  if (reachable.empty() || reachable.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, reachable.c_str(), reachable.size() + 1);
  return true;
}

void setIoTimeout(int sock) {
  timeval tv{kPeerTimeoutMs / 1000, (kPeerTimeoutMs % 1000) * 1000};
  setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool peerIsOurUser(int sock, pid_t* pid = nullptr) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(sock, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  if (pid) *pid = cred.pid;
  return cred.uid == getuid();
}

// One message: the descriptor as SCM_RIGHTS, the owner's time-outs as its data.
bool sendDescriptor(int sock, int fd, const serial::Timeouts& timeouts) {
  iovec iov{const_cast<serial::Timeouts*>(&timeouts), sizeof timeouts};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  cmsghdr* cm = CMSG_FIRSTHDR(&msg);
  cm->cmsg_level = SOL_SOCKET;
  cm->cmsg_type = SCM_RIGHTS;
  cm->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(cm), &fd, sizeof fd);
  ssize_t n;
  do {
    n = sendmsg(sock, &msg, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(sizeof timeouts);
}

}  // namespace

std::string handleSocketPath(pid_t ownerPid) {
  std::string dir = orvelixRuntimeDir();
  if (dir.empty()) return {};
  return dir + "/port-" + std::to_string(ownerPid) + ".sock";
}

struct HandleServer::Impl {
  int fd = -1;
  std::string path;
  Fd listener;
  Fd wakeRead, wakeWrite;
  std::thread thread;

  void serve() {
    while (true) {
      pollfd fds[2] = {{listener.get(), POLLIN, 0}, {wakeRead.get(), POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents) return;
      if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
      if (!(fds[0].revents & POLLIN)) continue;
      Fd conn(accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (conn.get() < 0) {
        // Out of descriptors the listener stays readable; pause instead of spinning.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
          pollfd wake{wakeRead.get(), POLLIN, 0};
          if (poll(&wake, 1, 100) > 0) return;
        }
        continue;
      }
      if (!peerIsOurUser(conn.get())) continue;
      setIoTimeout(conn.get());
      sendDescriptor(conn.get(), fd, serial::getTimeouts(fd));
    }
  }
};

HandleServer::HandleServer(int fd) : impl_(std::make_unique<Impl>()) {
  impl_->fd = fd;
  sockaddr_un addr{};
  Fd folder;
  std::string path = handleSocketPath(getpid());
  if (fd < 0 || !socketAddress(path, addr, folder)) return;
  Fd listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (listener.get() < 0) return;
  ::unlink(path.c_str());  // left behind by an earlier process that had our pid
  if (bind(listener.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
  impl_->path = path;
  if (chmod(path.c_str(), 0600) != 0 || listen(listener.get(), 16) != 0) return;
  int wake[2];
  if (pipe2(wake, O_CLOEXEC) != 0) return;
  impl_->wakeRead.reset(wake[0]);
  impl_->wakeWrite.reset(wake[1]);
  impl_->listener.reset(listener.release());
  impl_->thread = std::thread([impl = impl_.get()] { impl->serve(); });
}

HandleServer::~HandleServer() {
  if (impl_->thread.joinable()) {
    char byte = 0;
    ssize_t n;
    do {
      n = ::write(impl_->wakeWrite.get(), &byte, 1);
    } while (n < 0 && errno == EINTR);
    impl_->thread.join();
  }
  if (!impl_->path.empty()) ::unlink(impl_->path.c_str());
}

bool HandleServer::ok() const { return impl_->thread.joinable(); }

DuplicateStatus requestDuplicate(pid_t ownerPid, int& fd) {
  sockaddr_un addr{};
  Fd folder;
  if (ownerPid <= 0 || !socketAddress(handleSocketPath(ownerPid), addr, folder)) {
    return DuplicateStatus::OwnerUnreachable;
  }
  Fd sock(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (sock.get() < 0) return DuplicateStatus::OwnerUnreachable;
  // Before connect: an owner that stopped with its backlog full would keep a blocking
  // connect waiting for ever; the send time-out bounds it.
  setIoTimeout(sock.get());
  int rc;
  do {
    rc = connect(sock.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return DuplicateStatus::OwnerUnreachable;
  // A socket file whose name carries the owner's pid yet is served by someone else
  // (another user, a recycled pid) is not the owner.
  pid_t servingPid = -1;
  if (!peerIsOurUser(sock.get(), &servingPid) || servingPid != ownerPid) {
    return DuplicateStatus::OwnerUnreachable;
  }

  serial::Timeouts timeouts{};
  std::size_t got = 0;
  Fd received;
  while (got < sizeof timeouts) {
    iovec iov{reinterpret_cast<char*>(&timeouts) + got, sizeof timeouts - got};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t n = recvmsg(sock.get(), &msg, MSG_CMSG_CLOEXEC);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return DuplicateStatus::DuplicationFailed;
    for (cmsghdr* cm = CMSG_FIRSTHDR(&msg); cm; cm = CMSG_NXTHDR(&msg, cm)) {
      if (cm->cmsg_level == SOL_SOCKET && cm->cmsg_type == SCM_RIGHTS &&
          cm->cmsg_len >= CMSG_LEN(sizeof(int))) {
        int newFd = -1;
        std::memcpy(&newFd, CMSG_DATA(cm), sizeof newFd);
        if (received.get() < 0) received.reset(newFd);
        else ::close(newFd);
      }
    }
    got += static_cast<std::size_t>(n);
  }
  if (received.get() < 0 || !serial::setTimeouts(received.get(), timeouts)) {
    return DuplicateStatus::DuplicationFailed;
  }
  fd = received.release();
  return DuplicateStatus::Ok;
}

}  // namespace orvelix::platform
