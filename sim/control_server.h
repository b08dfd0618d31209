// The control socket: a Unix stream socket taking one command per line and
// answering each with one line (JSON). Several clients may be connected at once.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <poll.h>

namespace orvelix::sim {

class ControlServer {
 public:
  using Handler = std::function<std::string(const std::string& line)>;

  ControlServer() = default;
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  bool listen(const std::string& path, std::string& error);
  // Appends the descriptors to watch; service() takes the same entries back.
  void addPollFds(std::vector<pollfd>& fds) const;
  void service(const std::vector<pollfd>& fds, const Handler& handler);

 private:
  struct Client {
    int fd;
    std::string pending;
  };
  bool serveClient(Client& client, const Handler& handler);  // false: drop it
  int listenFd_ = -1;
  std::string path_;
  std::vector<Client> clients_;
};

}  // namespace orvelix::sim
