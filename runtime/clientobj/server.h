// The server side: a driver program serves its one class on the session bus.
//
//   QApplication app(argc, argv);
//   Server server(makeFocuserClass());
//   if (server.start() != Server::Status::Serving) { ... }
//   app.exec();
//
// Calls, creations and releases run on the thread that called start(), from its Qt
// event loop, one at a time and never inside each other: a member that runs a modal
// window (a nested event loop) answers its client when the window closes, and
// everything that arrives meanwhile - other clients' calls, creations, releases of
// vanished clients - waits and is served in arrival order afterwards. Timer ticks and
// window events of the program run between calls (and inside such a modal window, as
// for any modal window); a call never runs inside a tick.
//
// Each object belongs to the connection that created it and is released by its
// Release() or when that connection leaves the bus (the client ended or crashed); a
// lost bus releases every object. The release hook runs for each; see also
// ClassDefinition::onUnused. A bare
// org.freedesktop.DBus.Peer.Ping is answered without running any driver code.
//
// A program ends by calling stopServing() and quitting its event loop (from a hook, say);
// the Server itself is destroyed after the loop has returned, never inside a hook or a
// member.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "runtime/clientobj/class_definition.h"

namespace orvelix::clientobj {

class Server {
 public:
  enum class Status {
    Serving,
    NoBus,      // the session bus cannot be reached
    NameTaken,  // another program serves this ProgID already
    Failed,     // the bus refused something else (see lastError)
  };

  explicit Server(ClassDefinition definition);
  ~Server();  // as stopServing(), then leaves the bus
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Connects to the bus that started the program (or the session bus), writes the
  // activation file naming this program, and takes the class's name. Needs the
  // QCoreApplication to exist; serving begins when its event loop runs.
  Status start();
  // Why start() failed; after a start that serves, what it could not do on the way (the
  // activation file could not be written), or empty.
  std::string lastError() const;

  // For the program's end: gives up the class's name at once, so that a new creation
  // starts a fresh program, and answers every call not yet served with NoReply (the
  // client library then creates its object again). No hook runs any more after this.
  void stopServing();

  std::size_t objectCount() const;
  // Calls received but not yet served because a call is still running (a modal window).
  std::size_t waitingCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvelix::clientobj
