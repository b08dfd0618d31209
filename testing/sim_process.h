// Starts orvelix-sim as a real process for a test and talks to its control socket.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "testing/testing.h"

namespace orvelix::testing {

class SimProcess {
 public:
  // Starts binPath("orvelix-sim") with `extraArgs` in the current (isolated) user
  // state and waits until it is registered and ready. Check ok().
  explicit SimProcess(const std::vector<std::string>& extraArgs = {});
  ~SimProcess();  // SIGTERM, then SIGKILL after a grace period

  bool ok() const { return ready_; }
  pid_t pid() const { return child_ ? child_->pid() : -1; }
  std::string devicePath() const { return devicePath_; }  // /dev/pts/N at start
  std::string comName() const { return comName_; }        // COMn at start
  std::string controlPath() const { return controlPath_; }

  // Sends one control line and returns the one-line JSON answer ("" on failure);
  // testing/sim_json.h reads it.
  std::string control(const std::string& line);
  // The command frames received (without "!" and "#"), oldest first; with `clear`, the
  // log starts empty again.
  std::vector<std::string> frames(bool clear = false);
  // The output pins of a port (0 MAIN, 1 EXP, 2 THIRD) as the controller holds them,
  // pin 0 first; empty when the state cannot be read.
  std::vector<int> pins(int port);

  // Waits until the simulator is connected again in `mode` ("normal", "boot",
  // "samba") after a restart or a mode switch, and gives its state (JSON; the new pty
  // path is its "pty" field); "" when that did not happen within the deadline.
  std::string waitForMode(const std::string& mode);

 private:
  std::unique_ptr<ChildProcess> child_;
  bool ready_ = false;
  std::string devicePath_, comName_, controlPath_;
};

}  // namespace orvelix::testing
