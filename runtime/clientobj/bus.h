// Owning handles for libdbus objects and the one connection type both sides use.
// Nothing here knows about classes or objects.
#pragma once
#include <dbus/dbus.h>

#include <memory>
#include <string>
#include <string_view>

namespace orvelix::clientobj {

struct MessageUnref {
  void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using MessagePtr = std::unique_ptr<DBusMessage, MessageUnref>;

// Takes over a reference the caller owns (new_method_call, a reply, pop_message).
inline MessagePtr adoptMessage(DBusMessage* message) { return MessagePtr(message); }
// Adds a reference of our own (a message lent by a filter function).
inline MessagePtr shareMessage(DBusMessage* message) {
  return MessagePtr(dbus_message_ref(message));
}

class BusError {
 public:
  BusError() { dbus_error_init(&error_); }
  ~BusError() { dbus_error_free(&error_); }
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;

  DBusError* get() { return &error_; }
  bool isSet() const { return dbus_error_is_set(&error_); }
  std::string name() const { return error_.name ? error_.name : ""; }
  std::string message() const { return error_.message ? error_.message : ""; }

 private:
  DBusError error_;
};

enum class WhichBus {
  Session,   // $DBUS_SESSION_BUS_ADDRESS (or where libdbus finds the session bus)
  Starter,   // the bus that started this program ($DBUS_STARTER_ADDRESS), else the session bus
};

// A private connection of this process to the bus, registered (it has a unique name),
// closed and released on destruction. Used from one thread only.
class BusConnection {
 public:
  // nullptr when there is no bus to reach; `why` says what went wrong.
  static std::unique_ptr<BusConnection> open(WhichBus which, std::string& why);
  ~BusConnection();
  BusConnection(const BusConnection&) = delete;
  BusConnection& operator=(const BusConnection&) = delete;

  DBusConnection* get() const { return connection_; }

  // Sends and waits for the answer; a call that runs a modal window may take as long
  // as the person at the window, so there is no time limit unless one is given.
  // The reply, or nullptr with `error` set (an error reply, a lost connection).
  MessagePtr call(DBusMessage* message, BusError& error, int timeoutMs = DBUS_TIMEOUT_INFINITE);
  // Queues a message without waiting for an answer; false when out of memory.
  bool send(DBusMessage* message);
  void flush() { dbus_connection_flush(connection_); }

 private:
  explicit BusConnection(DBusConnection* connection) : connection_(connection) {}
  DBusConnection* connection_;
};

// A method call message; nullptr when a name is not valid on the bus (libdbus would
// abort the process on it) or memory runs out.
MessagePtr newMethodCall(std::string_view destination, std::string_view path,
                         std::string_view interface, std::string_view member);

}  // namespace orvelix::clientobj
