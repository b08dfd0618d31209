// The hub `orvelix` as a real process, for system tests and benchmarks: started in the
// current (isolated) user state, offscreen, its message boxes answered by themselves,
// and what its window shows read from its display trace.
//
//   SimProcess sim;
//   HubProcess hub;
//   ASSERT_TRUE(hub.waitUntilConnected());
//   ... drivers against the hub's port ...
//   EXPECT_EQ(hub.stop(), 0);
#pragma once
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "testing/testing.h"

namespace orvelix::testing {

class HubProcess {
 public:
  // Starts binPath("orvelix"); `extraEnv` holds "NAME=value" entries for it alone.
  explicit HubProcess(const std::vector<std::string>& extraEnv = {});
  ~HubProcess();  // stop(), and SIGKILL when it does not end
  HubProcess(const HubProcess&) = delete;
  HubProcess& operator=(const HubProcess&) = delete;

  bool started() const { return child_ && child_->started(); }
  pid_t pid() const { return child_ ? child_->pid() : -1; }

  // Waits until the window's control (a label: ConectadoText, txtMain, txtHwVer, ...)
  // shows `text`; false on time-out.
  bool waitForShown(const std::string& control, const std::string& text,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // The control's text as last seen; "" before it changed the first time.
  std::string shown(const std::string& control) const;
  // Waits until the hub shows it is connected (in English or Spanish) and the shared
  // record has the link up on its port.
  bool waitUntilConnected(std::chrono::milliseconds timeout = std::chrono::seconds(20));

  // SIGTERM: the hub ends through its shutdown. Its exit status; -1 when it did not end.
  int stop(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // SIGKILL: the hub ends without its shutdown, as in a crash.
  void kill();

  // What else it wrote, for a failing test's message.
  std::string otherOutput() const;

 private:
  bool readOneLine(std::chrono::steady_clock::time_point deadline);

  std::unique_ptr<ChildProcess> child_;
  std::map<std::string, std::string> shown_;
  std::vector<std::string> otherOutput_;
  bool ended_ = false;
};

}  // namespace orvelix::testing
