/*
 * Runs the simulator as a child process and talks to it two ways. Its standard output is read once
 * at start for the "pty", "com" and "control" lines and then "ready". A Unix socket at the control
 * path is opened afresh for each request and answers one JSON line. waitForMode, frames and pins
 * are built on control() and read its answers with the sim_json readers.
 */
#include "testing/sim_process.h"

#include <cstring>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "testing/sim_json.h"

namespace orvelix::testing {

namespace {
// Reads "<word> <value>" and gives the value; false when the line is another one.
bool takeLine(ChildProcess& child, const std::string& word, std::string& value) {
  std::string line;
  if (!child.readLine(line, std::chrono::seconds(15))) return false;
  // Requires the word and one space at the start of the line; "pty /dev/pts/4" with word "pty"
  // gives "/dev/pts/4".
  if (line.compare(0, word.size() + 1, word + " ") != 0) return false;
  value = line.substr(word.size() + 1);
  return true;
}
}  // namespace

SimProcess::SimProcess(const std::vector<std::string>& extraArgs) {
  std::vector<std::string> argv{binPath("orvelix-sim")};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  child_ = std::make_unique<ChildProcess>(argv, true);
  if (!child_->started()) return;
  std::string readyLine;
  // The four lines must come in this order; the && chain stops at the first one that is missing or
  // different, leaving ready_ false. The last read uses readLine's default ten-second limit.
  ready_ = takeLine(*child_, "pty", devicePath_) && takeLine(*child_, "com", comName_) &&
           takeLine(*child_, "control", controlPath_) && child_->readLine(readyLine) &&
           readyLine == "ready";
}

SimProcess::~SimProcess() {
  if (!child_ || !child_->started()) return;
  child_->signal(SIGTERM);
  // A result of -1 here means the child was not reaped within three seconds of SIGTERM.
  if (child_->wait(std::chrono::seconds(3)) < 0) {
    child_->signal(SIGKILL);
    child_->wait(std::chrono::seconds(5));
  }
}

std::string SimProcess::control(const std::string& line) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // sun_path needs room for the terminating null copied below; a longer path makes the request
  // fail with "".
  if (controlPath_.empty() || controlPath_.size() >= sizeof addr.sun_path) return "";
  std::memcpy(addr.sun_path, controlPath_.c_str(), controlPath_.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "";
  std::string answer;
  const std::string request = line + "\n";
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char buf[4096];
    // Reads until the answer holds a newline; each wait for data is limited to ten seconds, and a
    // silent or closed peer ends the loop.
    while (answer.find('\n') == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) break;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      answer.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  const size_t nl = answer.find('\n');
  // Text after the first newline is dropped; an answer without a newline gives "".
  return nl == std::string::npos ? "" : answer.substr(0, nl);
}

std::string SimProcess::waitForMode(const std::string& mode) {
  std::string state;
  const bool back = waitUntil(
      [&] {
        state = control("state");
        // Polls the state every 10 ms; both conditions must hold in the same answer.
        return jsonString(state, "mode") == mode && jsonFlag(state, "connected") == true;
      },
      std::chrono::seconds(20), std::chrono::milliseconds(10));
  return back ? state : "";
}

std::vector<std::string> SimProcess::frames(bool clear) {
  const std::string json = control("frames");
  // The log is read first and cleared by a second, separate request.
  if (clear) control("frames clear");
  return jsonStringArray(json, "frames");
}

std::vector<int> SimProcess::pins(int port) {
  const std::vector<std::vector<int64_t>> ports = jsonNumberArrays(control("state"), "pins");
  // A state that cannot be read gives no arrays, so every port is out of range and the result is
  // empty.
  if (port < 0 || static_cast<std::size_t>(port) >= ports.size()) return {};
  return {ports[static_cast<std::size_t>(port)].begin(), ports[static_cast<std::size_t>(port)].end()};
}

}  // namespace orvelix::testing
