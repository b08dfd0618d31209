// A dbus-daemon of the test's own, so tests run in parallel and never touch the user's
// session bus: its socket is $XDG_RUNTIME_DIR/bus and it reads activation files from
// $XDG_DATA_HOME/dbus-1/services, where the programs write theirs. While it lives,
// DBUS_SESSION_BUS_ADDRESS names it (children and activated programs inherit that,
// and the rest of the test's environment as it was when the bus started). Create it
// inside a ScopedUserState, after setting what the activated programs should see.
#pragma once
#include <memory>
#include <string>
#include <sys/types.h>

#include "testing/testing.h"

namespace orvelix::testing {

class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();  // stop()
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  bool ok() const { return !address_.empty(); }
  const std::string& address() const { return address_; }
  pid_t pid() const { return daemon_ ? daemon_->pid() : -1; }
  // Stops the daemon by its pid (SIGTERM, then SIGKILL): every connection is lost.
  void stop();

 private:
  std::unique_ptr<ChildProcess> daemon_;
  std::string address_;
  std::string savedAddress_;
  bool hadAddress_ = false;
};

}  // namespace orvelix::testing
