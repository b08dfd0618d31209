// An example driver program for the client-object tests: it serves one class, Example,
// the way the drivers serve theirs, and follows their lifetime rules (started by a
// client, it counts objects and ends when the last one is released; started by hand,
// it keeps running).
//
// Environment: EXAMPLE_EVENTS        file that gets one line per event
//              EXAMPLE_DIALOG_CLOSE  file whose appearance closes the modal window
//              EXAMPLE_FAIL_STARTUP  set: start-up fails with a ClientError
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "runtime/clientobj/client_error.h"
#include "runtime/clientobj/pending_creations.h"
#include "runtime/clientobj/server.h"
#include "runtime/clientobj/start_mode.h"

namespace {

using orvelix::clientobj::ClassDefinition;
using orvelix::clientobj::ClientError;
using orvelix::clientobj::Server;
using orvelix::clientobj::StartMode;

constexpr const char* kProgId = "OrvelixExample.Example";

struct ExampleState {
  bool startedByClient = false;
  std::int32_t value = 0;
  std::string names[9];
  double ratio = 0;
  bool flag = false;
  std::int32_t objectCount = 0;
  std::int32_t ticks = 0;
  std::int32_t overlaps = 0;  // ticks inside a call, and calls off the UI thread
  bool inCall = false;
  Server* server = nullptr;
};

ExampleState& state() {
  static ExampleState s;
  return s;
}

void logEvent(const std::string& event) {
  if (const char* path = std::getenv("EXAMPLE_EVENTS")) std::ofstream(path, std::ios::app) << event << "\n";
}

// Marks the time a member runs, so that a tick or a call on another thread inside it
// is counted.
class CallGuard {
 public:
  CallGuard() {
    if (state().inCall || QThread::currentThread() != qApp->thread()) ++state().overlaps;
    state().inCall = true;
  }
  ~CallGuard() { state().inCall = false; }
};

template <typename F>
auto guarded(F handler) {
  return [handler](auto... args) {
    CallGuard guard;
    return handler(args...);
  };
}

std::string& slot(std::int16_t index) {
  if (index < 0 || index > 8) throw ClientError(0x800A0009, "Example", "Subscript out of range");
  return state().names[index];
}

// Closes itself when the test's close file appears, as a person would click OK; shows
// meanwhile how many calls wait behind it.
bool runModalWindow() {
  QDialog dialog;
  dialog.setObjectName("frmExampleModal");
  QTimer poll(&dialog);
  std::size_t shownWaiting = 0;
  QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
    const std::size_t waiting = state().server->waitingCount();
    if (waiting != shownWaiting) logEvent("waiting " + std::to_string(shownWaiting = waiting));
    const char* closeFile = std::getenv("EXAMPLE_DIALOG_CLOSE");
    if (closeFile && QFile::exists(closeFile)) dialog.accept();
  });
  poll.start(5);
  logEvent("modal-open");
  const bool accepted = dialog.exec() == QDialog::Accepted;
  logEvent("modal-closed");
  return accepted;
}

void end() {
  state().server->stopServing();
  qApp->quit();
}

ClassDefinition exampleClass() {
  ClassDefinition example(kProgId, "Example");
  auto& s = state();
  example.get<std::int32_t>("Value", guarded([&s] {
           logEvent("get_Value");
           return s.value;
         }))
      .put<std::int32_t>("Value", guarded([&s](std::int32_t v) { s.value = v; }))
      .get<std::string, std::int16_t>("Names", guarded([](std::int16_t i) { return slot(i); }))
      .put<std::string, std::int16_t>("Names",
                                      guarded([](std::int16_t i, std::string n) { slot(i) = n; }))
      .get<double>("Ratio", guarded([&s] { return s.ratio; }))
      .put<double>("Ratio", guarded([&s](double r) { s.ratio = r; }))
      .get<bool>("Flag", guarded([&s] { return s.flag; }))
      .put<bool>("Flag", guarded([&s](bool f) { s.flag = f; }))
      .method<std::string, std::int16_t, std::int32_t, double, bool, std::string>(
          "Combine", guarded([](std::int16_t a, std::int32_t b, double c, bool d, std::string e) {
            using orvelix::clientobj::toText;
            return toText(a) + "|" + toText(b) + "|" + toText(c) + "|" + toText(d) + "|" + e;
          }))
      .get<bool>("StartedByClient", guarded([&s] { return s.startedByClient; }))
      .get<std::int32_t>("ProcessId", guarded([] { return static_cast<std::int32_t>(getpid()); }))
      .get<std::int32_t>("ObjectCount", guarded([&s] { return s.objectCount; }))
      .get<std::int32_t>("Ticks", guarded([&s] { return s.ticks; }))
      .get<std::int32_t>("Overlaps", guarded([&s] { return s.overlaps; }))
      .method("Fail", guarded([]() -> void {
                throw ClientError(0x80040402, "Orvelix Example Control",
                                  "The example is not connected\nsecond line");
              }))
      .method<void, std::int32_t>("Busy", guarded([](std::int32_t ms) {
                                    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                                  }))
      .method<bool>("Modal", [] { return runModalWindow(); })
      .onCreate([&s] {
        ++s.objectCount;
        logEvent("created");
      })
      .onRelease([&s] {
        --s.objectCount;
        logEvent("released");
        if (s.startedByClient && s.objectCount == 0) end();
      })
      .onUnused([] {
        logEvent("unused");
        end();
      }, std::chrono::seconds(2));
  return example;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  auto& s = state();
  s.startedByClient = orvelix::clientobj::startMode() == StartMode::ByClient;
  logEvent(std::string(s.startedByClient ? "started by client " : "started by hand ") +
           std::to_string(getpid()));
  try {
    if (std::getenv("EXAMPLE_FAIL_STARTUP")) {
      throw ClientError(0x80040405, "Orvelix Example", "Component or DLL missing\nFailed to load libtkl.so");
    }
  } catch (const ClientError& error) {
    if (s.startedByClient) orvelix::clientobj::failPendingCreations(kProgId, error);
    return 1;
  }
  Server server(exampleClass());
  s.server = &server;
  if (server.start() != Server::Status::Serving) {
    std::fprintf(stderr, "clientobj_example: %s\n", server.lastError().c_str());
    return 1;
  }
  logEvent("serving");
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&s] {
    if (s.inCall) ++s.overlaps;
    ++s.ticks;
  });
  tick.start(2);
  return app.exec();
}
