/*
 * Turns SIGTERM, SIGINT, SIGHUP and the session's commitDataRequest into calls of one callback on
 * the UI thread. The signal handler only writes a byte into a non-blocking pipe; a QSocketNotifier
 * on the read end wakes the event loop, which drains the pipe and calls onRequest_. The pipe is
 * file-scope state shared by the handler and the notifier, so one instance may live at a time.
 */
#include "common/termination_requests.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace orvelix::common {
namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read on the UI thread: the only safe way out of a handler.
int gPipe[2] = {-1, -1};

void onSignal(int) {
  // write may change errno, and the handler can interrupt code that is about to read it.
  const int saved = errno;
  const char byte = 1;
  // When the pipe is full the write fails instead of blocking; the bytes already waiting still
  // wake the notifier.
  [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

TerminationRequests::TerminationRequests(std::function<void()> onRequest) : onRequest_(std::move(onRequest)) {
  // Without a pipe no notifier and no handler is installed; the signals keep their default action.
  if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
    char drained[16];
    // Several signals in a row give one call: the loop reads until the non-blocking pipe is empty.
    while (::read(gPipe[0], drained, sizeof drained) > 0) {
    }
    onRequest_();
  });
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QObject::connect(app, &QGuiApplication::commitDataRequest, notifier_.get(), [this](QSessionManager&) {
      onRequest_();
    });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : kSignals) sigaction(sig, &action, nullptr);
}

TerminationRequests::~TerminationRequests() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  // Handlers go back to default before the pipe closes, so no late signal writes to a closed
  // descriptor.
  for (int sig : kSignals) sigaction(sig, &dfl, nullptr);
  notifier_.reset();
  for (int& fd : gPipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

}  // namespace orvelix::common
