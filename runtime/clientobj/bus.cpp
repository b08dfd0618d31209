#include "runtime/clientobj/bus.h"

#include <cstdlib>

namespace orvelix::clientobj {

std::unique_ptr<BusConnection> BusConnection::open(WhichBus which, std::string& why) {
  BusError error;
  DBusConnection* connection = nullptr;
  // libdbus remembers the session bus address of its first use for the whole process;
  // the environment is read here instead, so a changed address counts.
  const char* starter = which == WhichBus::Starter ? std::getenv("DBUS_STARTER_ADDRESS") : nullptr;
  const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const char* address = starter && *starter ? starter : session && *session ? session : nullptr;
  if (address) {
    connection = dbus_connection_open_private(address, error.get());
    if (connection && !dbus_bus_register(connection, error.get())) {
      dbus_connection_close(connection);
      dbus_connection_unref(connection);
      connection = nullptr;
    }
  } else {
    connection = dbus_bus_get_private(DBUS_BUS_SESSION, error.get());
  }
  if (!connection) {
    why = error.isSet() ? error.message() : "cannot reach the session bus";
    return nullptr;
  }
  // A lost bus is reported to the owner as the Disconnected signal; libdbus must not
  // end the process for it.
  dbus_connection_set_exit_on_disconnect(connection, FALSE);
  return std::unique_ptr<BusConnection>(new BusConnection(connection));
}

BusConnection::~BusConnection() {
  if (dbus_connection_get_is_connected(connection_)) dbus_connection_flush(connection_);
  dbus_connection_close(connection_);
  dbus_connection_unref(connection_);
}

MessagePtr BusConnection::call(DBusMessage* message, BusError& error, int timeoutMs) {
  return adoptMessage(
      dbus_connection_send_with_reply_and_block(connection_, message, timeoutMs, error.get()));
}

bool BusConnection::send(DBusMessage* message) {
  return dbus_connection_send(connection_, message, nullptr) != FALSE;
}

MessagePtr newMethodCall(std::string_view destination, std::string_view path,
                         std::string_view interface, std::string_view member) {
  const std::string d(destination), p(path), i(interface), m(member);
  if ((!d.empty() && !dbus_validate_bus_name(d.c_str(), nullptr)) ||
      !dbus_validate_path(p.c_str(), nullptr) ||
      (!i.empty() && !dbus_validate_interface(i.c_str(), nullptr)) ||
      !dbus_validate_member(m.c_str(), nullptr)) {
    return nullptr;
  }
  return adoptMessage(dbus_message_new_method_call(d.empty() ? nullptr : d.c_str(), p.c_str(),
                                                   i.empty() ? nullptr : i.c_str(), m.c_str()));
}

}  // namespace orvelix::clientobj
