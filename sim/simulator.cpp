#include "sim/simulator.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

#include "platform/paths.h"

namespace orvelix::sim {

namespace {
constexpr size_t kFrameLogSize = 1000;
constexpr int64_t kDrainLimitUs = 2'000'000;  // a host that never reads the last reply
constexpr int64_t kDrainPollUs = 2'000;
// The kernel moves written bytes into the host's queue a little later, so an empty
// queue right after the write does not yet mean "read": without having seen the reply
// queued, the simulator waits at least this long after writing it.
constexpr int64_t kDrainUnseenMinUs = 100'000;
constexpr int64_t kReconnectRetryUs = 500'000;
constexpr int kFirstComNumber = 50;
// The boot assistant's answers go to the output queue in pieces of about this size,
// the next once the line has taken the last.
constexpr size_t kSambaPiece = 16 * 1024;

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
}  // namespace

int64_t Simulator::nowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

Simulator::Simulator(const Options& options)
    : options_(options),
      registration_(registry_),
      device_(options.device, nowUs()),
      samba_(options.sambaChipId, faults_.samba) {
  faults_.baud = options.baud;
  if (options.startInBootCode) device_.restart(Firmware::BootCode, nowUs());
}

Simulator::~Simulator() {
  registration_.remove();
  pty_.close();
}

bool Simulator::start(std::string& error) {
  controlPath_ = options_.controlPath;
  if (controlPath_.empty()) {
    const std::string dir = platform::orvelixRuntimeDir();
    if (dir.empty()) {
      error = "no runtime folder for the control socket";
      return false;
    }
    controlPath_ = dir + "/sim-" + std::to_string(getpid()) + ".sock";
  }
  if (!controlServer_.listen(controlPath_, error)) return false;
  PortRegistration::removeStale(registry_);
  comNumber_ = options_.comNumber > 0 ? options_.comNumber
                                      : PortRegistration::freeComNumber(registry_, kFirstComNumber);
  if (!connect()) {
    error = "cannot create or register the pty";
    return false;
  }
  std::printf("pty %s\ncom COM%d\ncontrol %s\nready\n", pty_.path().c_str(), comNumber_,
              controlPath_.c_str());
  std::fflush(stdout);
  return true;
}

bool Simulator::connect() {
  std::string error;
  if (!pty_.open(pty_.path(), error)) {
    std::fprintf(stderr, "orvelix-sim: %s\n", error.c_str());
    return false;
  }
  parser_.reset();
  output_.clear();
  bool registered;
  if (mode_ == Mode::BootAssistant) {
    samba_.resetSession();
    registered = registration_.add(bootAssistantIdentity(getpid()), pty_.path(), sambaComNumber_);
  } else {
    registered = registration_.add(controllerIdentity(getpid()), pty_.path(), comNumber_);
  }
  if (!registered) std::fprintf(stderr, "orvelix-sim: registry store not writable\n");
  return registered;
}

void Simulator::disconnect() {
  output_.clear();
  registration_.remove();
  pty_.close();
}

void Simulator::beginSwitch(AfterReply what) {
  pendingSwitch_ = what;
  phase_ = Phase::Draining;
  phaseDeadlineUs_ = nowUs() + kDrainLimitUs;
  drainSawUnread_ = false;
  drainQuietSinceUs_ = 0;
}

void Simulator::applySwitch() {
  const int64_t now = nowUs();
  switch (pendingSwitch_) {
    case AfterReply::RestartIntoBootCode:
      mode_ = Mode::Controller;
      device_.restart(Firmware::BootCode, now);
      break;
    case AfterReply::RestartIntoApplication:
      mode_ = Mode::Controller;
      device_.restart(Firmware::Application, now);
      if (options_.newVersion) {
        device_.setVersion(*options_.newVersion);
        options_.newVersion.reset();
      }
      break;
    case AfterReply::EnterBootAssistant:
      mode_ = Mode::BootAssistant;
      // A different USB device gets its own COM number, as it would on the host.
      if (sambaComNumber_ == 0) sambaComNumber_ = PortRegistration::freeComNumber(registry_, comNumber_ + 1);
      break;
    case AfterReply::Nothing: break;
  }
  pendingSwitch_ = AfterReply::Nothing;
}

// A restart only starts once the host has read the reply that announced it:
// closing the pty earlier would throw the reply away with the line.
void Simulator::advanceSwitch(int64_t now, int64_t& wakeUs) {
  if (phase_ == Phase::Draining) {
    const size_t unread = pty_.unreadByHost();
    if (unread > 0) drainSawUnread_ = true;
    if (!output_.empty()) drainQuietSinceUs_ = 0;
    else if (drainQuietSinceUs_ == 0) drainQuietSinceUs_ = now;
    const bool hostRead = output_.empty() && unread == 0 &&
                          (drainSawUnread_ || now - drainQuietSinceUs_ >= kDrainUnseenMinUs);
    if (hostRead || now >= phaseDeadlineUs_) {
      disconnect();
      applySwitch();
      phase_ = Phase::Gone;
      phaseDeadlineUs_ = now + options_.restartGapMs * 1000LL;
    } else {
      wakeUs = now + kDrainPollUs;
    }
  }
  if (phase_ == Phase::Gone) {
    if (now >= phaseDeadlineUs_) {
      if (connect()) phase_ = Phase::Steady;
      else phaseDeadlineUs_ = now + kReconnectRetryUs;
    }
    if (phase_ == Phase::Gone) wakeUs = phaseDeadlineUs_;
  }
}

void Simulator::run(int stopFd) {
  while (!quit_) {
    const int64_t now = nowUs();
    int64_t wakeUs = -1;
    advanceSwitch(now, wakeUs);
    if (pty_.isOpen()) {
      answerBootAssistant(now);
      const int64_t next = output_.flush(pty_.masterFd(), now, faults_.baud);
      if (next >= 0 && (wakeUs < 0 || next < wakeUs)) wakeUs = next;
    }
    // While the boot assistant still has an answer to give, the host's next bytes wait
    // in the pty, as they would in the chip's USB buffers.
    const bool steady = pty_.isOpen() && phase_ == Phase::Steady;
    const bool sambaBusy = steady && mode_ == Mode::BootAssistant && samba_.busy();
    if (sambaBusy && output_.empty()) wakeUs = now;
    std::vector<pollfd> fds{{stopFd, POLLIN, 0}};
    const bool watchPty = steady && !sambaBusy;
    if (pty_.isOpen() && (watchPty || output_.waitingForRoom())) {
      const short events = static_cast<short>((watchPty ? POLLIN : 0) | (output_.waitingForRoom() ? POLLOUT : 0));
      fds.push_back({pty_.masterFd(), events, 0});
    }
    controlServer_.addPollFds(fds, now, wakeUs);
    int timeoutMs = -1;
    if (wakeUs >= 0) timeoutMs = static_cast<int>(std::clamp<int64_t>((wakeUs - nowUs() + 999) / 1000, 0, 60'000));
    if (::poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR) break;
    if (fds[0].revents) break;
    if (watchPty && (fds[1].revents & POLLIN)) onPtyInput();
    controlServer_.service(fds, nowUs(), [this](const std::string& line) { return control(line); });
  }
}

void Simulator::onPtyInput() {
  char buf[4096];
  const ssize_t n = ::read(pty_.masterFd(), buf, sizeof buf);
  if (n <= 0) return;  // EAGAIN, or EIO in the instant no slave is open: nothing to do
  const std::string_view bytes(buf, static_cast<size_t>(n));
  if (mode_ == Mode::BootAssistant) {
    samba_.feed(bytes);
    return;
  }
  parser_.feed(bytes, [this](const std::string& payload) {
    if (phase_ == Phase::Steady) onFrame(payload);
  });
}

void Simulator::answerBootAssistant(int64_t now) {
  if (mode_ != Mode::BootAssistant || phase_ != Phase::Steady) return;
  while (samba_.busy() && output_.queuedBytes() < kSambaPiece) {
    std::string piece;
    samba_.answer(piece, kSambaPiece);
    const int64_t unplugAt = faults_.samba.unplugAtPageWrite;
    if (unplugAt >= 0 && samba_.pageWrites() >= unplugAt) {
      faults_.samba.unplugAtPageWrite = -1;
      disconnect();  // the cable is pulled: whatever was still to answer is lost
      return;
    }
    output_.push(now, std::move(piece));
  }
  if (samba_.goRequested()) beginSwitch(AfterReply::RestartIntoApplication);
}

void Simulator::onFrame(const std::string& payload) {
  frames_.push_back(payload);
  if (frames_.size() > kFrameLogSize) frames_.pop_front();
  const int64_t now = nowUs();
  const std::string command = lowered(payload);
  const bool refused = faults_.errorFor(command);
  const Outcome out = refused ? Device::errorReply(Device::echoFor(payload), faults_.errorCode) : device_.execute(payload, now);
  const std::string frame = !refused && faults_.echoOnlyFor(command) ? "!" + out.echo + "#" : out.frame();
  for (auto& segment : faults_.shape(frame)) output_.push(now + segment.delayMs * 1000, std::move(segment.bytes));
  if (out.after != AfterReply::Nothing) beginSwitch(out.after);
}

std::string Simulator::modeName() const {
  if (mode_ == Mode::BootAssistant) return "samba";
  return device_.firmware() == Firmware::BootCode ? "boot" : "normal";
}

}  // namespace orvelix::sim
