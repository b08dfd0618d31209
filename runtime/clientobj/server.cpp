/*
 * Serves one ClassDefinition on the bus. A libdbus filter only queues incoming method calls, the
 * bus driver's NameOwnerChanged signals and the local Disconnected signal. QtBusLoop's
 * afterDispatch then calls drain, which handles them one at a time in arrival order. Calls are
 * routed by path: the factory path creates objects, owners records each object path with its
 * creator's unique name, and only that creator may call or release it. start must succeed before
 * anything is served. stop gives up the bus name and drains the queue with serving off, so waiting
 * calls are refused and no hook runs.
 */
#include "runtime/clientobj/server.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstring>
#include <deque>
#include <map>

#include "platform/process.h"
#include "runtime/clientobj/activation.h"
#include "runtime/clientobj/bus.h"
#include "runtime/clientobj/bus_errors.h"
#include "runtime/clientobj/client_error.h"
#include "runtime/clientobj/codec.h"
#include "runtime/clientobj/factory_xml.h"
#include "runtime/clientobj/names.h"
#include "runtime/clientobj/object_xml.h"
#include "runtime/clientobj/qt_bus_loop.h"
#include "runtime/clientobj/start_mode.h"

namespace orvelix::clientobj {
namespace {

// Every connection that leaves the bus; the server picks out its clients.
constexpr const char* kNameOwnerRule =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged'";

// Checks only that this is NameOwnerChanged sent by the bus driver itself; handle decides from its
// arguments whether a client actually left.
bool isClientGone(DBusMessage* message) {
  const char* sender = dbus_message_get_sender(message);
  return dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged") && sender &&
         std::strcmp(sender, DBUS_SERVICE_DBUS) == 0;
}

// The signal libdbus delivers on the local interface once the connection is gone; it leads to
// releasing every object.
bool isBusLost(DBusMessage* message) {
  return dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected");
}

// libdbus gives null for an absent header field; mapping it to "" lets handleCall compare plainly,
// so a call without an interface arrives as "" and counts as the class interface.
std::string textOr(const char* text) { return text ? text : ""; }

}  // namespace

struct Server::Impl {
  explicit Impl(ClassDefinition d) : definition(std::move(d)) {}

  ClassDefinition definition;
  // Default member initializers run in declaration order, so definition must stay declared above
  // classInterface and xml, which read it.
  std::string classInterface = objectInterface(definition.className());
  std::string xml = objectXml(definition);
  std::unique_ptr<BusConnection> bus;
  std::unique_ptr<QtBusLoop> loop;
  // Everything the filter took aside, served strictly in arrival order.
  std::deque<MessagePtr> waiting;
  bool draining = false;
  // True only between a successful start and stop; while false, calls are refused and release
  // hooks are skipped.
  bool serving = false;
  // Object paths are numbered from 1 and never reused; start's unused timer also reads nextObject
  // == 1 as "no object was ever created".
  std::uint32_t nextObject = 1;
  std::map<std::string, std::string> owners;  // object path -> unique name of its client
  std::string lastError;

  static DBusHandlerResult filter(DBusConnection*, DBusMessage* message, void* self);
  void drain();
  void handle(DBusMessage* message);
  void handleCall(DBusMessage* call);
  void create(DBusMessage* call);
  void release(const std::string& path, DBusMessage* call);
  void releaseAllOf(const std::string& client);  // "" = every client
  void invoke(const Member& member, DBusMessage* call);
  template <typename F>
  bool runForClient(DBusMessage* call, F&& work);
  void reply(DBusMessage* call, const std::optional<Value>& result);
  void replyPath(DBusMessage* call, const std::string& path);
  void replyText(DBusMessage* call, const std::string& text);
  void replyError(DBusMessage* call, std::string_view name, const std::string& text);
  void replyClientError(DBusMessage* call, const ClientError& error);
  void runReleaseHook();
  void stop();
};

// Runs inside libdbus's dispatch, so it only keeps a shared reference to the message and returns
// HANDLED. Everything else is returned NOT_YET_HANDLED and left to libdbus and any other filters.
DBusHandlerResult Server::Impl::filter(DBusConnection*, DBusMessage* message, void* self) {
  auto* impl = static_cast<Impl*>(self);
  if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_CALL || isClientGone(message) ||
      isBusLost(message)) {
    impl->waiting.push_back(shareMessage(message));
    return DBUS_HANDLER_RESULT_HANDLED;
  }
  return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

// A call that runs a nested event loop brings us back here through the bus loop;
// `draining` makes whatever arrives wait for the running call instead of running inside it.
void Server::Impl::drain() {
  // Re-entry from a nested event loop returns at once; the outer loop below picks up what was
  // queued meanwhile.
  if (draining) return;
  draining = true;
  // Messages queued while a handled call runs a nested loop are appended here and served by this
  // same loop before draining ends.
  while (!waiting.empty()) {
    // The message is moved out before the pop, so it stays alive through handle.
    MessagePtr message = std::move(waiting.front());
    waiting.pop_front();
    handle(message.get());
  }
  draining = false;
}

void Server::Impl::handle(DBusMessage* message) {
  if (isBusLost(message)) {
    releaseAllOf("");
  } else if (isClientGone(message)) {
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    // Arguments are name, old owner and new owner. Only a unique name (leading ':') with an empty
    // new owner means a connection left. For example, (":1.42", ":1.42", "") releases the objects
    // of ":1.42", while a well-known name changing hands is ignored.
    if (dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &oldOwner,
                              DBUS_TYPE_STRING, &newOwner, DBUS_TYPE_INVALID) &&
        name[0] == ':' && newOwner[0] == '\0') {
      releaseAllOf(name);
    }
  } else {
    handleCall(message);
  }
}

// Checks run in a fixed order: serving, Introspect, factory, ownership, Release, member lookup,
// signature. Only a call passing every check reaches driver code.
void Server::Impl::handleCall(DBusMessage* call) {
  const std::string path = textOr(dbus_message_get_path(call));
  const std::string interface = textOr(dbus_message_get_interface(call));
  const std::string member = textOr(dbus_message_get_member(call));
  const std::string signature = textOr(dbus_message_get_signature(call));
  const std::string sender = textOr(dbus_message_get_sender(call));
  auto owner = owners.find(path);
  // Ownership is tied to the sender's unique name, so another client using the same path is
  // refused further down.
  const bool ownObject = owner != owners.end() && owner->second == sender;

  // After stop, a Release of the caller's own object is answered as done without touching owners
  // or running the hook; every other call gets kNoReplyError.
  if (!serving) {
    if (member == kRelease && ownObject) reply(call, std::nullopt);
    else replyError(call, kNoReplyError, "The program is ending; create the object again");
    return;
  }
  // An object path that exists gets the class description whoever asks; only the other calls
  // require ownership.
  if (interface == DBUS_INTERFACE_INTROSPECTABLE && member == "Introspect") {
    if (path == kFactoryPath) replyText(call, std::string(kFactoryXml));
    else if (owner != owners.end()) replyText(call, xml);
    else replyError(call, kUnknownObjectError, "No object " + path);
    return;
  }
  if (path == kFactoryPath) {
    // CreateInstance is accepted without an interface or on the factory interface, and only with
    // no arguments.
    if (member == kCreateInstance && (interface.empty() || interface == kFactoryInterface) &&
        signature.empty()) {
      create(call);
    } else {
      replyError(call, kUnknownMethodError,
                 "The class factory of " + definition.progId() + " has only CreateInstance()");
    }
    return;
  }
  if (!ownObject) {
    replyError(call, kUnknownObjectError,
               "No object " + path + " of this client: it was released, or never created by it");
    return;
  }
  const bool classMember = interface.empty() || interface == classInterface;
  if (classMember && member == kRelease && signature.empty()) {
    release(path, call);
    return;
  }
  // Members are looked up only in the class interface; a call naming another interface gets
  // UnknownMethod with that interface in the text.
  const Member* found = classMember ? definition.find(member) : nullptr;
  if (!found) {
    replyError(call, kUnknownMethodError,
               definition.className() + " has no member " + member +
                   (classMember ? "" : " in interface " + interface));
    return;
  }
  // An exact string comparison. For a member taking (Int16, Text) the expected signature is "ns";
  // a call with "is" is told "takes (int16, text), not (int32, text)".
  if (signature != signatureOf(found->arguments)) {
    replyError(call, kInvalidArgsError,
               member + " takes " + describeSignature(signatureOf(found->arguments)) + ", not " +
                   describeSignature(signature));
    return;
  }
  invoke(*found, call);
}

// Runs driver code for a call; a failure it raises becomes the call's error reply.
template <typename F>
bool Server::Impl::runForClient(DBusMessage* call, F&& work) {
  // A ClientError keeps its own code. Any other std::exception becomes kUnspecifiedFailure with
  // the ProgID as source. Returning false tells the caller an error reply was already sent.
  try {
    work();
    return true;
  } catch (const ClientError& error) {
    replyClientError(call, error);
  } catch (const std::exception& error) {
    replyClientError(call, ClientError(kUnspecifiedFailure, definition.progId(), error.what()));
  }
  return false;
}

void Server::Impl::invoke(const Member& member, DBusMessage* call) {
  std::optional<Value> result;
  // The signature was checked: every argument has a value type.
  if (runForClient(call, [&] { result = member.invoke(*readValues(call)); })) reply(call, result);
}

void Server::Impl::create(DBusMessage* call) {
  // created() runs first; if it throws, no path is handed out and nextObject stays as it was.
  if (!runForClient(call, [this] { definition.created(); })) return;
  const std::string path = objectPath(nextObject++);
  // The creator's unique name is what releaseAllOf later matches against NameOwnerChanged.
  owners[path] = textOr(dbus_message_get_sender(call));
  replyPath(call, path);
}

void Server::Impl::release(const std::string& path, DBusMessage* call) {
  // Erased before the reply and the hook, so a call arriving during the hook already finds the
  // object gone.
  owners.erase(path);
  // Answered first: the hook may end the program.
  reply(call, std::nullopt);
  if (bus) bus->flush();
  runReleaseHook();
}

void Server::Impl::releaseAllOf(const std::string& client) {
  // Paths are collected first because erasing from owners while iterating it would invalidate the
  // loop's iterator.
  std::vector<std::string> paths;
  for (const auto& [path, owner] : owners) {
    if (client.empty() || owner == client) paths.push_back(path);
  }
  for (const auto& path : paths) {
    owners.erase(path);
    // The hook runs once per object released, and only while serving; releaseAllOf("") on a lost
    // bus empties owners for every client.
    if (serving) runReleaseHook();
  }
}

void Server::Impl::runReleaseHook() {
  try {
    definition.released();
  } catch (...) {
    // A release cannot fail for its client; the program goes on.
  }
}

void Server::Impl::reply(DBusMessage* call, const std::optional<Value>& result) {
  // The caller set the no-reply flag, or there is no bus to send on.
  if (dbus_message_get_no_reply(call) || !bus) return;
  MessagePtr answer = adoptMessage(dbus_message_new_method_return(call));
  if (!answer) return;
  if (result && !appendValues(answer.get(), {*result})) return;
  bus->send(answer.get());
}

void Server::Impl::replyPath(DBusMessage* call, const std::string& path) {
  if (dbus_message_get_no_reply(call) || !bus) return;
  MessagePtr answer = adoptMessage(dbus_message_new_method_return(call));
  const char* text = path.c_str();
  // Appended as an object path ('o'); nothing is sent if the message or the argument could not be
  // built.
  if (answer && dbus_message_append_args(answer.get(), DBUS_TYPE_OBJECT_PATH, &text, DBUS_TYPE_INVALID)) {
    bus->send(answer.get());
  }
}

void Server::Impl::replyText(DBusMessage* call, const std::string& text) {
  reply(call, Value(text));
}

void Server::Impl::replyError(DBusMessage* call, std::string_view name, const std::string& text) {
  if (dbus_message_get_no_reply(call) || !bus) return;
  const std::string errorName(name);
  const std::string message = toBusText(text);
  MessagePtr answer = adoptMessage(dbus_message_new_error(call, errorName.c_str(), message.c_str()));
  if (answer) bus->send(answer.get());
}

void Server::Impl::replyClientError(DBusMessage* call, const ClientError& error) {
  // The error name comes from the error's code; the text combines its source and description.
  replyError(call, errorName(error.code()), errorMessage(error.source(), error.description()));
}

// The early return makes stop safe to call again, from stopServing and then from the destructor.
// serving goes false before drain, so queued calls are refused and releases run no hook.
void Server::Impl::stop() {
  if (!serving) return;
  serving = false;
  // The name is released only while the connection still stands.
  if (bus && dbus_connection_get_is_connected(bus->get())) {
    const std::string name = busName(definition.progId());
    dbus_bus_release_name(bus->get(), name.c_str(), nullptr);
  }
  drain();  // whatever waits is answered NoReply
  if (bus) bus->flush();
}

Server::Server(ClassDefinition definition) : impl_(std::make_unique<Impl>(std::move(definition))) {}

Server::~Server() {
  // The loop is destroyed before the filter is removed, so no notifier or timer can call drain on
  // an Impl that is being torn down.
  impl_->stop();
  impl_->loop.reset();
  // Removal needs the same function and user-data pointer that start registered.
  if (impl_->bus) dbus_connection_remove_filter(impl_->bus->get(), &Impl::filter, impl_.get());
}

Server::Status Server::start() {
  Impl& impl = *impl_;
  // bus is set only by a successful start, so a second start fails, while a failed start may be
  // retried.
  if (impl.bus) {
    impl.lastError = "already started";
    return Status::Failed;
  }
  if (!QCoreApplication::instance()) {
    impl.lastError = "the program's QCoreApplication must exist before the server starts";
    return Status::Failed;
  }
  std::string why;
  auto bus = BusConnection::open(WhichBus::Starter, why);
  if (!bus) {
    impl.lastError = why;
    return Status::NoBus;
  }
  const std::string name = busName(impl.definition.progId());
  // A program that cannot record its activation still serves; the next start tries again.
  if (!writeActivationFile(impl.definition.progId(), platform::ownExecutablePath(), why)) {
    impl.lastError = "activation file not written: " + why;
  }
  // The filter is added before the name is requested, so calls sent as soon as the name is owned
  // are already queued. impl's address stays fixed because Impl lives behind impl_.
  if (!dbus_connection_add_filter(bus->get(), &Impl::filter, &impl, nullptr)) {
    impl.lastError = "out of memory";
    return Status::Failed;
  }
  BusError error;
  // A failed match request leaves result at -1 and skips the name request. With DO_NOT_QUEUE an
  // existing owner makes the request fail instead of waiting in line.
  dbus_bus_add_match(bus->get(), kNameOwnerRule, error.get());
  int result = error.isSet() ? -1
                             : dbus_bus_request_name(bus->get(), name.c_str(),
                                                     DBUS_NAME_FLAG_DO_NOT_QUEUE, error.get());
  if (result != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
    // Undoes the filter and drops anything it queued, so a later start begins empty.
    dbus_connection_remove_filter(bus->get(), &Impl::filter, &impl);
    impl.waiting.clear();
    if (error.isSet()) {
      impl.lastError = error.message();
      return Status::Failed;
    }
    impl.lastError = name + " is served by another program";
    return Status::NameTaken;
  }
  impl.bus = std::move(bus);
  impl.serving = true;
  // The loop is created last, after serving is set; its afterDispatch is drain, so queued messages
  // are served once libdbus's dispatch returns.
  impl.loop = std::make_unique<QtBusLoop>(impl.bus->get(), [&impl] { impl.drain(); });
  if (startMode() == StartMode::ByClient && impl.definition.unusedHook()) {
    // The timer's context is the loop object, so destroying the loop cancels it. After the grace
    // period the hook fires only if the server is still serving and no object was ever created.
    QTimer::singleShot(impl.definition.unusedGrace(), impl.loop.get(), [&impl] {
      if (impl.serving && impl.nextObject == 1) impl.definition.unusedHook()();
    });
  }
  return Status::Serving;
}

std::string Server::lastError() const { return impl_->lastError; }

void Server::stopServing() { impl_->stop(); }

// Counts objects currently owned by some client.
std::size_t Server::objectCount() const { return impl_->owners.size(); }

std::size_t Server::waitingCount() const { return impl_->waiting.size(); }

}  // namespace orvelix::clientobj
