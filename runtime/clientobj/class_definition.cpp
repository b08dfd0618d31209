/*
 * Holds one served class: its checked ProgID and class name, its members by bus name, and the
 * create, release and unused hooks. The get, put and method templates all end in add, which checks
 * the name before storing the member.
 */
#include "runtime/clientobj/class_definition.h"

#include <dbus/dbus.h>

#include <stdexcept>

namespace orvelix::clientobj {

ClassDefinition::ClassDefinition(std::string progId, std::string className)
    : progId_(std::move(progId)), className_(std::move(className)) {
  if (!validProgId(progId_)) throw std::invalid_argument("not a usable ProgID: " + progId_);
  if (!validClassName(className_)) throw std::invalid_argument("not a usable class name: " + className_);
}

// Each hook setter replaces any earlier hook and returns *this for chaining.
ClassDefinition& ClassDefinition::onCreate(std::function<void()> hook) {
  onCreate_ = std::move(hook);
  return *this;
}

ClassDefinition& ClassDefinition::onRelease(std::function<void()> hook) {
  onRelease_ = std::move(hook);
  return *this;
}

ClassDefinition& ClassDefinition::onUnused(std::function<void()> hook, std::chrono::milliseconds grace) {
  onUnused_ = std::move(hook);
  unusedGrace_ = grace;
  return *this;
}

const Member* ClassDefinition::find(const std::string& busMember) const {
  auto it = members_.find(busMember);
  return it == members_.end() ? nullptr : &it->second;
}

void ClassDefinition::created() const {
  // Without a hook, creation and release do nothing.
  if (onCreate_) onCreate_();
}

void ClassDefinition::released() const {
  if (onRelease_) onRelease_();
}

ClassDefinition& ClassDefinition::add(
    std::string busMember, std::vector<ValueType> arguments, std::optional<ValueType> result,
    std::function<std::optional<Value>(const std::vector<Value>&)> invoke) {
  if (!dbus_validate_member(busMember.c_str(), nullptr) || busMember == kRelease) {
    throw std::invalid_argument("not a usable member name: " + busMember);
  }
  // get and put prefix their names first, so a property's read and write never clash here; two
  // definitions of one bus name do.
  if (members_.count(busMember) != 0) {
    throw std::invalid_argument(busMember + " is defined twice in " + className_);
  }
  members_.emplace(std::move(busMember), Member{std::move(arguments), result, std::move(invoke)});
  return *this;
}

}  // namespace orvelix::clientobj
