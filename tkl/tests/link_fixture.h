// Shared by the link tests: library calls played by separate processes (tkl-actor),
// a look at the shared record as every process sees it, and the simulator's answers.
#pragma once
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/shared_record.h"
#include "testing/sim_process.h"
#include "testing/testing.h"
#include "tkl/tests/commands_sim_fixture.h"
#include "tkl/tkl.h"

namespace linktest {

using orvelix::testing::ChildProcess;
using orvelix::testing::ScopedUserState;
using orvelix::testing::SimProcess;
using orvelix::testing::testBinPath;
using orvelix::testing::waitUntil;

// One tkl-actor process running the calls in `script` (see link_actor.cpp).
class Actor {
 public:
  explicit Actor(const std::vector<std::string>& script) : child_(argv(script), true) {
    std::string ready = next("ready");
    pid_ = ready.empty() ? -1 : std::stoi(ready);
  }
  pid_t pid() const { return pid_; }
  // The result printed by the next line that starts with `call` ("" on time-out).
  std::string next(const std::string& call,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    std::string line;
    while (child_.readLine(line, timeout)) {
      if (line == call) return "";
      if (line.rfind(call + " ", 0) == 0) return line.substr(call.size() + 1);
    }
    return "<no " + call + ">";
  }
  int nextInt(const std::string& call) {
    std::string v = next(call);
    try {
      return std::stoi(v);
    } catch (...) {
      ADD_FAILURE() << call << " printed '" << v << "'";
      return 99999;
    }
  }
  void kill() { child_.signal(SIGKILL); child_.wait(); }
  // After "stop": true once the actor has stopped itself; resume() lets it go on.
  bool stopped() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T';
  }
  void resume() { child_.signal(SIGCONT); }
  int wait() { return child_.wait(); }

 private:
  static std::vector<std::string> argv(const std::vector<std::string>& script) {
    std::vector<std::string> all{testBinPath("tkl-actor")};
    all.insert(all.end(), script.begin(), script.end());
    return all;
  }
  ChildProcess child_;
  pid_t pid_ = -1;
};

// A go-ahead an actor waits for with "await PATH".
class Signal {
 public:
  Signal(const ScopedUserState& state, const std::string& name) : path_(state.root() + "/" + name) {}
  const std::string& path() const { return path_; }
  void raise() const { std::ofstream(path_) << "go\n"; }

 private:
  std::string path_;
};

// The shared record of this user, mapped like the library maps it.
class RecordView {
 public:
  RecordView() : mapping_(orvelix::platform::SharedRecordMapping::open()) {}
  bool ok() const { return mapping_ != nullptr; }
  const orvelix::platform::TklShared& record() const { return mapping_->record(); }
  const orvelix::platform::TklTrailer& trailer() const { return mapping_->trailer(); }
  int32_t word(const int32_t& w) const { return orvelix::platform::loadWord(w); }

 private:
  std::unique_ptr<orvelix::platform::SharedRecordMapping> mapping_;
};

// A UDP port on loopback free at the moment of asking.
inline int FreeUdpPort() {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// The controller's protocol over UDP: answers each frame "!text#" with the datagrams
// `answer` makes of it, sent to 127.0.0.1:replyPort (where the library listens).
class UdpPeer {
 public:
  using Answer = std::function<std::vector<std::string>(const std::string& frame)>;
  static std::vector<std::string> WithValue(const std::string& frame) {
    return {frame.substr(0, frame.size() - 1) + ":1#"};
  }
  static std::vector<std::string> Silent(const std::string&) { return {}; }

  UdpPeer(int replyPort, Answer answer) : answer_(std::move(answer)) {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    reply_.sin_family = AF_INET;
    reply_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    reply_.sin_port = htons(static_cast<uint16_t>(replyPort));
    thread_ = std::thread([this] { serve(); });
  }
  ~UdpPeer() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  std::string port() const { return std::to_string(port_); }
  std::vector<std::string> received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buf[512];
      ssize_t n = recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) continue;
      std::string frame(buf, static_cast<std::size_t>(n));
      {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(frame);
      }
      for (const std::string& d : answer_(frame))
        sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&reply_), sizeof reply_);
    }
  }
  Answer answer_;
  int fd_ = -1;
  int port_ = 0;
  sockaddr_in reply_{};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> received_;
  std::thread thread_;
};

// This test process is the hub: the simulator is up and its port opened here.
class HubWithSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim_.ok());
    ASSERT_EQ(TKLOpen(), 0);
  }
  void TearDown() override { TKLClose(); }
  std::string control(const std::string& line) { return sim_.control(line); }
  std::vector<std::string> frames() { return orvelix::testing::jsonStringArray(control("frames"), "frames"); }

  ScopedUserState state_;
  SimProcess sim_;
};

}  // namespace linktest
