// The control socket: a Unix stream socket taking one command per line and
// answering each with one line (JSON). Several clients may be connected at once.
//
// Only processes of the user who started the simulator may use it (mode 0600 and a
// peer check). No client can stall the simulator: answers wait in a buffer per
// client, and a client that lets more than kMaxOutput pile up is dropped; at most
// kMaxClients are served at once, and while accepting fails for want of descriptors
// the listener rests instead of waking the loop again and again.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <poll.h>

namespace orvelix::sim {

class ControlServer {
 public:
  using Handler = std::function<std::string(const std::string& line)>;
  static constexpr size_t kMaxClients = 32;
  static constexpr size_t kMaxOutput = 4 << 20;

  ControlServer() = default;
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  // Refuses to replace anything at `path` but a socket of ours left behind.
  bool listen(const std::string& path, std::string& error);
  // Appends the descriptors to watch; service() takes the same entries back. Lowers
  // `wakeUs` (-1: none yet) to when a resting listener is to be tried again.
  void addPollFds(std::vector<pollfd>& fds, int64_t nowUs, int64_t& wakeUs) const;
  void service(const std::vector<pollfd>& fds, int64_t nowUs, const Handler& handler);

 private:
  struct Client {
    int fd;
    std::string input;
    std::string output;
    bool inputEnded = false;  // half-closed: its answers still go out, then it is dropped
  };
  void accept(int64_t nowUs);
  bool serveClient(Client& client, short revents, const Handler& handler);  // false: drop it
  int listenFd_ = -1;
  std::string path_;
  std::vector<Client> clients_;
  int64_t listenerRestsUntilUs_ = 0;
};

}  // namespace orvelix::sim
