// The simulator process: one thread, one poll loop over the pty, the control
// socket and a signal pipe, with timers for delayed replies and restarts.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/registry.h"
#include "sim/control_server.h"
#include "sim/device.h"
#include "sim/faults.h"
#include "sim/frame_parser.h"
#include "sim/options.h"
#include "sim/output_queue.h"
#include "sim/pty_port.h"
#include "sim/registration.h"
#include "sim/samba_monitor.h"

namespace orvelix::sim {

class Simulator {
 public:
  explicit Simulator(const Options& options);
  ~Simulator();

  // Creates the pty, the registration and the control socket; prints the start
  // lines. False with `error` set when any of it fails.
  bool start(std::string& error);
  // Runs until `quit` on the control socket or a byte arrives on `stopFd`.
  void run(int stopFd);

 private:
  enum class Mode { Controller, BootAssistant };
  enum class Phase { Steady, Draining, Gone };

  static int64_t nowUs();
  bool connect();
  void disconnect();
  void beginSwitch(AfterReply what);
  void applySwitch();
  void onPtyInput();
  void answerBootAssistant(int64_t now);
  void onFrame(const std::string& payload);
  void advanceSwitch(int64_t now, int64_t& wakeUs);
  std::string control(const std::string& line);
  std::string stateJson();
  std::string framesJson() const;
  std::string modeName() const;

  Options options_;
  platform::Registry registry_;
  PortRegistration registration_;
  PtyPort pty_;
  FrameParser parser_;
  Device device_;
  Faults faults_;  // before samba_, which keeps a reference to its boot-assistant part
  SambaMonitor samba_;
  OutputQueue output_;
  ControlServer controlServer_;
  std::string controlPath_;
  std::deque<std::string> frames_;
  Mode mode_ = Mode::Controller;
  Phase phase_ = Phase::Steady;
  AfterReply pendingSwitch_ = AfterReply::Nothing;
  int64_t phaseDeadlineUs_ = 0;
  bool drainSawUnread_ = false;   // the restart reply was seen waiting in the host's queue
  int64_t drainQuietSinceUs_ = 0; // when our own output queue last became empty
  int comNumber_ = 0;
  int sambaComNumber_ = 0;
  bool quit_ = false;
};

}  // namespace orvelix::sim
