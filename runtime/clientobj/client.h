// The client side: create a driver's object by ProgID, read and write its properties,
// call its methods, release it. Every failure (the driver's own errors and those of
// the bus) is thrown as ClientError with code, source and description.
//
//   Client client;
//   ClientObject focuser = client.CreateObject("OrvelixFocuser.Focuser");
//   focuser.call("Move", {std::int32_t{25100}});
//   bool moving = std::get<bool>(focuser.get("IsMoving"));
//   focuser.Release();  // also done by the destructor
//
// Values must have the member's exact types (Names takes an std::int16_t index).
// Calls wait without a time limit: a member may run a window until a person closes it.
// A Client and its objects are used from one thread at a time.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/clientobj/client_error.h"
#include "runtime/clientobj/member_table.h"
#include "runtime/clientobj/value.h"

namespace orvelix::clientobj {

class BusConnection;
class ClientObject;

class Client {
 public:
  // Connects to the session bus; throws ClientError when there is none.
  Client();
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Creates an object of the class served under `progId`; the bus starts the class's
  // program when none runs.
  ClientObject CreateObject(std::string_view progId);

 private:
  std::shared_ptr<BusConnection> bus_;
};

class ClientObject {
 public:
  ClientObject(ClientObject&& other) noexcept;
  ClientObject& operator=(ClientObject&& other) noexcept;
  ~ClientObject();  // releases the object unless that was done; errors are dropped

  Value get(std::string_view member, const std::vector<Value>& indexes = {});
  void put(std::string_view member, const std::vector<Value>& indexes, const Value& value);
  void put(std::string_view member, const Value& value) { put(member, {}, value); }
  // The method's result, or nullopt for a method without one.
  std::optional<Value> call(std::string_view member, const std::vector<Value>& args = {});
  void Release();

  // A bare round trip to the object's program that runs no driver code.
  void ping();
  // The object's members and their types, read from the program once.
  const MemberTable& members();

  const std::string& path() const { return path_; }

 private:
  friend class Client;
  ClientObject(std::shared_ptr<BusConnection> bus, std::string server, std::string path);
  // Sends `member` with `args` to the object; the reply's arguments.
  std::vector<Value> send(std::string_view member, const std::vector<Value>& args);

  std::shared_ptr<BusConnection> bus_;
  std::string server_;  // the unique name of the program that created the object
  std::string path_;
  bool released_ = false;
  std::optional<MemberTable> members_;
};

}  // namespace orvelix::clientobj
