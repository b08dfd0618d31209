// The simulator's end of a pseudo-terminal; the host opens the slave (/dev/pts/N)
// as if it were the controller's USB serial port.
//
// The simulator keeps one slave descriptor of its own open for the port's whole
// life: without it every moment the host has the port closed would make reads on
// the master fail with EIO. It never reads from it, and since the host's exclusive
// mode (TIOCEXCL) only refuses later opens, holding it does not get in the host's way.
#pragma once
#include <cstddef>
#include <string>

namespace orvelix::sim {

class PtyPort {
 public:
  PtyPort() = default;
  ~PtyPort() { close(); }
  PtyPort(const PtyPort&) = delete;
  PtyPort& operator=(const PtyPort&) = delete;

  // Creates a fresh pty whose path differs from `avoidPath`, so a replugged
  // device really shows up somewhere new. False with `error` set on failure.
  bool open(const std::string& avoidPath, std::string& error);
  void close();  // the device disappears: the host's descriptor hangs up

  bool isOpen() const { return master_ >= 0; }
  int masterFd() const { return master_; }
  const std::string& path() const { return path_; }
  // Reply bytes written but not yet read by the host.
  size_t unreadByHost() const;

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

}  // namespace orvelix::sim
