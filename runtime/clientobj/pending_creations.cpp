/*
 * Lets a program whose start-up failed still answer the clients waiting for it: it briefly owns
 * the ProgID's bus name on the starter bus, drains every queued method call, replies to each with
 * the start-up error as com.brindell.Error.E<code> and "source\ndescription", then gives the name
 * up.
 */
#include "runtime/clientobj/pending_creations.h"

#include <string>

#include "runtime/clientobj/bus.h"
#include "runtime/clientobj/codec.h"
#include "runtime/clientobj/names.h"

namespace orvelix::clientobj {
namespace {
constexpr int kBusTimeoutMs = 10000;
}

void failPendingCreations(std::string_view progId, const ClientError& error) {
  if (!validProgId(progId)) return;
  std::string why;
  auto bus = BusConnection::open(WhichBus::Starter, why);
  if (!bus) return;
  const std::string name = busName(progId);
  // With DO_NOT_QUEUE the request fails at once if another program owns the name, and nothing is
  // answered.
  if (dbus_bus_request_name(bus->get(), name.c_str(), DBUS_NAME_FLAG_DO_NOT_QUEUE, nullptr) !=
      DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
    return;
  }
  // The bus hands over the calls it held while we took the name; one more round trip
  // to the bus makes sure all of them have arrived.
  MessagePtr probe = newMethodCall(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "GetId");
  BusError ignored;
  // Waits at most 10 s; the reply and any error are ignored.
  if (probe) bus->call(probe.get(), ignored, kBusTimeoutMs);

  const std::string errorText = toBusText(errorMessage(error.source(), error.description()));
  const std::string errorId = errorName(error.code());
  while (MessagePtr message = adoptMessage(dbus_connection_pop_message(bus->get()))) {
    if (dbus_message_get_type(message.get()) != DBUS_MESSAGE_TYPE_METHOD_CALL ||
        dbus_message_get_no_reply(message.get())) {
      continue;
    }
    MessagePtr answer =
        adoptMessage(dbus_message_new_error(message.get(), errorId.c_str(), errorText.c_str()));
    if (answer) bus->send(answer.get());
  }
  dbus_bus_release_name(bus->get(), name.c_str(), nullptr);
  // Flushing sends the error replies and the name release out before the program ends.
  bus->flush();
}

}  // namespace orvelix::clientobj
