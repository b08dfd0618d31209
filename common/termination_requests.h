// Requests to end a program from outside its windows: SIGTERM, SIGINT and SIGHUP, and
// the end of the desktop session. Each arrives as a call on the UI thread, from the
// event loop, so the program ends through its normal shutdown (settings saved, port
// let go) instead of dying in the middle of a tick.
//
//   TerminationRequests termination([&] { mainWindow->close(); });
#pragma once
#include <functional>
#include <memory>

class QSocketNotifier;

namespace orvelix::common {

class TerminationRequests {
 public:
  // One instance per process; it owns the signal handlers while it lives.
  explicit TerminationRequests(std::function<void()> onRequest);
  ~TerminationRequests();
  TerminationRequests(const TerminationRequests&) = delete;
  TerminationRequests& operator=(const TerminationRequests&) = delete;

 private:
  std::function<void()> onRequest_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace orvelix::common
