/*
 * Client opens one session-bus connection and shares it, through a shared_ptr, with every
 * ClientObject it creates. CreateObject asks the ProgID's class factory for an object path and
 * binds the new object to the unique sender name of the reply. Each member call of a ClientObject
 * goes through send, which encodes the values with appendValues, waits for the reply and decodes
 * it with readValues; get, put, call and Release are thin wrappers over send. Bus failures become
 * ClientError through errorFromBus, tagged with the stage at which they happened, and the
 * destructor or a move assignment releases an object not yet released.
 */
#include "runtime/clientobj/client.h"

#include "runtime/clientobj/bus.h"
#include "runtime/clientobj/bus_errors.h"
#include "runtime/clientobj/codec.h"
#include "runtime/clientobj/names.h"

namespace orvelix::clientobj {
namespace {

[[noreturn]] void throwBusError(const BusError& error, CallStage stage) {
  throw errorFromBus(error.name(), error.message(), stage);
}

ClientError outOfMemory() {
  return ClientError(kUnspecifiedFailure, "orvelix", "out of memory while building a call");
}

}  // namespace

Client::Client() {
  std::string why;
  bus_ = BusConnection::open(WhichBus::Session, why);
  // A null connection means no session bus could be reached; `why` carries the library's reason
  // into the error's description.
  if (!bus_) throw ClientError(kServerUnavailable, "org.freedesktop.DBus.Error.NoServer", why);
}

Client::~Client() = default;

ClientObject Client::CreateObject(std::string_view progId) {
  // A ProgID that cannot form a bus name is reported with the same error name as an unknown
  // service, at the Creation stage, without any bus traffic.
  if (!validProgId(progId)) {
    throw errorFromBus("org.freedesktop.DBus.Error.ServiceUnknown",
                       "\"" + std::string(progId) + "\" is not a ProgID", CallStage::Creation);
  }
  // A program that is ending answers creations with NoReply and has given up its name
  // by then; the second attempt starts a fresh program.
  for (int attempt = 1;; ++attempt) {
    MessagePtr request = newMethodCall(busName(progId), kFactoryPath, kFactoryInterface, kCreateInstance);
    if (!request) throw outOfMemory();
    BusError error;
    MessagePtr reply = bus_->call(request.get(), error);
    if (!reply) {
      // Only the first NoReply is retried; a second NoReply or any other error is thrown, so the
      // loop runs at most twice.
      if (attempt == 1 && error.name() == kNoReplyError) continue;
      throwBusError(error, CallStage::Creation);
    }
    const char* path = nullptr;
    // The reply must carry one object path; `path` points into the reply, and ClientObject's
    // constructor copies it into a std::string before `reply` is freed.
    if (!dbus_message_get_args(reply.get(), error.get(), DBUS_TYPE_OBJECT_PATH, &path,
                               DBUS_TYPE_INVALID)) {
      throw ClientError(kUnspecifiedFailure, busName(progId), "CreateInstance gave no object path");
    }
    // The reply's sender is the unique name of the program that made the object, so later calls
    // stay on that program rather than on whoever holds the well-known name.
    return ClientObject(bus_, dbus_message_get_sender(reply.get()), path);
  }
}

ClientObject::ClientObject(std::shared_ptr<BusConnection> bus, std::string server, std::string path)
    : bus_(std::move(bus)), server_(std::move(server)), path_(std::move(path)) {}

ClientObject::ClientObject(ClientObject&& other) noexcept
    : bus_(std::move(other.bus_)), server_(std::move(other.server_)), path_(std::move(other.path_)),
      released_(other.released_), members_(std::move(other.members_)) {
  // The moved-from object is marked released so its destructor sends no Release for an object it
  // no longer holds.
  other.released_ = true;
}

ClientObject& ClientObject::operator=(ClientObject&& other) noexcept {
  if (this != &other) {
    if (!released_) {
      // The object held so far is released first; its error is swallowed because this operator is
      // noexcept.
      try { Release(); } catch (const ClientError&) {}
    }
    bus_ = std::move(other.bus_);
    server_ = std::move(other.server_);
    path_ = std::move(other.path_);
    released_ = other.released_;
    members_ = std::move(other.members_);
    other.released_ = true;
  }
  return *this;
}

ClientObject::~ClientObject() {
  // Nothing is sent for an object already released or moved from.
  if (released_ || !bus_) return;
  try {
    Release();
  } catch (const ClientError&) {
    // The program may be gone already; nothing is left to release then.
  }
}

std::vector<Value> ClientObject::send(std::string_view member, const std::vector<Value>& args) {
  // An empty interface is passed for the member call; a null request is reported as an unknown
  // method name rather than as running out of memory.
  MessagePtr request = newMethodCall(server_, path_, "", member);
  if (!request) {
    throw errorFromBus(kUnknownMethodError, "\"" + std::string(member) + "\" is not a member name",
                       CallStage::Object);
  }
  if (!appendValues(request.get(), args)) throw outOfMemory();
  BusError error;
  MessagePtr reply = bus_->call(request.get(), error);
  if (!reply) throwBusError(error, CallStage::Object);
  auto values = readValues(reply.get());
  // Any reply argument outside the five value types fails the whole call, and the message names
  // the reply's signature.
  if (!values) {
    throw ClientError(kUnspecifiedFailure, server_,
                      std::string(member) + " answered with an unexpected type " +
                          describeSignature(dbus_message_get_signature(reply.get())));
  }
  return std::move(*values);
}

Value ClientObject::get(std::string_view member, const std::vector<Value>& indexes) {
  // Property read: get("Position") sends get_Position with the indexes as arguments and must get
  // exactly one value back.
  auto values = send(std::string(kGetPrefix) + std::string(member), indexes);
  if (values.size() != 1) {
    throw ClientError(kUnspecifiedFailure, server_,
                      "get_" + std::string(member) + " answered with no single value");
  }
  return std::move(values.front());
}

void ClientObject::put(std::string_view member, const std::vector<Value>& indexes, const Value& value) {
  // The new value follows the indexes, so put("Names", {std::int16_t{2}}, v) sends put_Names(2,
  // v).
  std::vector<Value> args = indexes;
  args.push_back(value);
  send(std::string(kPutPrefix) + std::string(member), args);
}

std::optional<Value> ClientObject::call(std::string_view member, const std::vector<Value>& args) {
  auto values = send(member, args);
  // Only the first value is returned if a reply carries several.
  if (values.empty()) return std::nullopt;
  return std::move(values.front());
}

void ClientObject::Release() {
  // Set before sending, so a Release that fails is not tried again by the destructor.
  released_ = true;
  send(kRelease, {});
}

void ClientObject::ping() {
  // Uses the standard Peer interface; only success matters and the reply is dropped.
  MessagePtr request = newMethodCall(server_, path_, DBUS_INTERFACE_PEER, "Ping");
  if (!request) throw outOfMemory();
  BusError error;
  if (!bus_->call(request.get(), error)) throwBusError(error, CallStage::Object);
}

const MemberTable& ClientObject::members() {
  // Fetched and parsed on the first call only; if fetching throws, members_ stays empty and the
  // next call tries again.
  if (!members_) {
    MessagePtr request = newMethodCall(server_, path_, DBUS_INTERFACE_INTROSPECTABLE, "Introspect");
    if (!request) throw outOfMemory();
    BusError error;
    MessagePtr reply = bus_->call(request.get(), error);
    if (!reply) throwBusError(error, CallStage::Object);
    const char* xml = nullptr;
    if (!dbus_message_get_args(reply.get(), error.get(), DBUS_TYPE_STRING, &xml, DBUS_TYPE_INVALID)) {
      throw ClientError(kUnspecifiedFailure, server_, "Introspect gave no description");
    }
    members_ = parseMemberTable(xml);
  }
  return *members_;
}

}  // namespace orvelix::clientobj
