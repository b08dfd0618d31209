// What a driver program serves: one class under its ProgID, with typed members.
//
//   ClassDefinition focuser("OrvelixFocuser.Focuser", "Focuser");
//   focuser.get<bool>("Link", [] { return state().linked; })
//          .put<bool>("Link", [](bool link) { LetLink(link); })
//          .get<std::string, std::int16_t>("Names", [](std::int16_t i) { return name(i); })
//          .method("Halt", [] { FocuserHalt(); })
//          .method<void, std::int32_t>("Move", [](std::int32_t target) { Move(target); })
//          .onCreate([] { ++state().clientCount; })
//          .onRelease([] { ReleaseClient(); });
//
// A property's index arguments come first (get<T, Index...>, put<T, Index...> takes the
// indexes and then the value). Types are bool, std::int16_t, std::int32_t, double and
// std::string. A handler reports a failure to its client by throwing ClientError.
// Everything runs on the program's one UI thread (see Server).
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/clientobj/names.h"
#include "runtime/clientobj/value.h"

namespace orvelix::clientobj {

// One member as the bus sees it (get_Position, put_Names, Move).
struct Member {
  std::vector<ValueType> arguments;
  std::optional<ValueType> result;
  // Called with arguments whose types match `arguments`.
  std::function<std::optional<Value>(const std::vector<Value>&)> invoke;
};

class ClassDefinition {
 public:
  // Throws std::invalid_argument when the ProgID or class name cannot appear on the bus.
  ClassDefinition(std::string progId, std::string className);

  template <typename T, typename... Index>
  ClassDefinition& get(const std::string& name,
                       std::type_identity_t<std::function<T(Index...)>> handler) {
    return add(std::string(kGetPrefix) + name, {valueTypeOf<Index>()...}, valueTypeOf<T>(),
               wrap<T, Index...>(std::move(handler)));
  }

  template <typename T, typename... Index>
  ClassDefinition& put(const std::string& name,
                       std::type_identity_t<std::function<void(Index..., T)>> handler) {
    return add(std::string(kPutPrefix) + name, {valueTypeOf<Index>()..., valueTypeOf<T>()},
               std::nullopt, wrap<void, Index..., T>(std::move(handler)));
  }

  template <typename R = void, typename... Args>
  ClassDefinition& method(const std::string& name,
                          std::type_identity_t<std::function<R(Args...)>> handler) {
    std::optional<ValueType> result;
    if constexpr (!std::is_void_v<R>) result = valueTypeOf<R>();
    return add(name, {valueTypeOf<Args>()...}, result, wrap<R, Args...>(std::move(handler)));
  }

  // Runs when a client creates an object, before the client has it; throwing
  // ClientError refuses the creation.
  ClassDefinition& onCreate(std::function<void()> hook);
  // Runs after an object was released: by its client, or because its client left the
  // bus (ended, crashed) or the bus itself went away. Exceptions are ignored.
  ClassDefinition& onRelease(std::function<void()> hook);

  // Runs when a program started by a client has had no object `grace` after it began
  // serving: the client that started it went away before its creation arrived. A driver
  // ends then as after its last release, so that nothing keeps it running.
  ClassDefinition& onUnused(std::function<void()> hook,
                            std::chrono::milliseconds grace = std::chrono::seconds(30));

  const std::string& progId() const { return progId_; }
  const std::string& className() const { return className_; }
  // By bus member name; nullptr when there is none.
  const Member* find(const std::string& busMember) const;
  const std::map<std::string, Member>& members() const { return members_; }
  void created() const;   // runs the creation hook
  void released() const;  // runs the release hook
  const std::function<void()>& unusedHook() const { return onUnused_; }
  std::chrono::milliseconds unusedGrace() const { return unusedGrace_; }

 private:
  // Throws std::invalid_argument for a name that is not a valid member name, is
  // Release, or is defined twice.
  ClassDefinition& add(std::string busMember, std::vector<ValueType> arguments,
                       std::optional<ValueType> result,
                       std::function<std::optional<Value>(const std::vector<Value>&)> invoke);

  template <typename R, typename... Args>
  static std::function<std::optional<Value>(const std::vector<Value>&)> wrap(
      std::function<R(Args...)> handler) {
    return [handler = std::move(handler)](const std::vector<Value>& args) {
      return invokeWith<R, Args...>(handler, args, std::index_sequence_for<Args...>{});
    };
  }

  template <typename R, typename... Args, std::size_t... I>
  static std::optional<Value> invokeWith(const std::function<R(Args...)>& handler,
                                         const std::vector<Value>& args,
                                         std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      handler(std::get<Args>(args[I])...);
      return std::nullopt;
    } else {
      return Value(handler(std::get<Args>(args[I])...));
    }
  }

  std::string progId_;
  std::string className_;
  std::map<std::string, Member> members_;
  std::function<void()> onCreate_;
  std::function<void()> onRelease_;
  std::function<void()> onUnused_;
  std::chrono::milliseconds unusedGrace_{0};
};

}  // namespace orvelix::clientobj
