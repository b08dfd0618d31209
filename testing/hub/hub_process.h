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
#include <string>
#include <sys/types.h>
#include <vector>

#include "testing/traced_program.h"

namespace orvelix::testing {

class HubProcess {
 public:
  // Starts binPath("orvelix"); `extraEnv` holds "NAME=value" entries for it alone.
  explicit HubProcess(const std::vector<std::string>& extraEnv = {});

  bool started() const { return program_.started(); }
  pid_t pid() const { return program_.pid(); }

  // Waits until the window's control (a label: ConectadoText, txtMain, txtHwVer, ...)
  // shows `text`; false on time-out.
  bool waitForShown(const std::string& control, const std::string& text,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return program_.waitForShown(control, text, timeout);
  }
  // The control's text as last seen; "" before it changed the first time.
  std::string shown(const std::string& control) const { return program_.shown(control); }
  // Waits until the hub shows it is connected (in English or Spanish) and the shared
  // record has the link up on its port.
  bool waitUntilConnected(std::chrono::milliseconds timeout = std::chrono::seconds(20));

  // SIGTERM: the hub ends through its shutdown. Its exit status; -1 when it did not end.
  int stop(std::chrono::milliseconds timeout = std::chrono::seconds(20)) { return program_.stop(timeout); }
  // SIGKILL: the hub ends without its shutdown, as in a crash.
  void kill() { program_.kill(); }

  // What else it wrote, for a failing test's message.
  std::string otherOutput() const { return program_.otherOutput(); }

 private:
  TracedProgram program_;  // stopped (SIGTERM, then SIGKILL) when destroyed
};

}  // namespace orvelix::testing
