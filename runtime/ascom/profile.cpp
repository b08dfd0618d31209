/*
 * Keeps a device type and reads, writes or deletes driver entries under Software\ASCOM in the
 * LocalMachine hive. setDeviceType must succeed first, because usableId refuses every driver
 * operation while deviceType_ is empty. Each operation opens its own Registry and copies that
 * registry's error text into lastError_ on failure.
 */
#include "runtime/ascom/profile.h"

#include "platform/registry.h"

namespace orvelix::ascom {
namespace {

using platform::Hive;
using platform::Registry;
using platform::RegStatus;

constexpr std::string_view kAscomRoot = "Software\\ASCOM";

// A key name must be non-empty and hold no backslash, which would split it into several keys.
bool usableKeyName(std::string_view name) {
  return !name.empty() && name.find('\\') == std::string_view::npos;
}

}  // namespace

bool Profile::setDeviceType(std::string_view deviceType) {
  if (!usableKeyName(deviceType)) {
    lastError_ = "not a device type: \"" + std::string(deviceType) + "\"";
    return false;
  }
  // A store that cannot even be read is what a missing platform looks like here.
  Registry registry;
  // Only Failed refuses the type; NotFound is accepted, so the root key need not exist yet.
  if (registry.keyExists(Hive::LocalMachine, kAscomRoot) == RegStatus::Failed) {
    lastError_ = registry.lastError();
    return false;
  }
  deviceType_ = deviceType;
  return true;
}

std::string Profile::driverKey(std::string_view driverId) const {
  // Type "Focuser" and id "A.B" give Software\ASCOM\Focuser Drivers\A.B.
  return std::string(kAscomRoot) + "\\" + deviceType_ + " Drivers\\" + std::string(driverId);
}

bool Profile::usableId(std::string_view driverId) {
  if (deviceType_.empty()) {
    lastError_ = "no device type set";
    return false;
  }
  if (!usableKeyName(driverId)) {
    lastError_ = "not a driver id: \"" + std::string(driverId) + "\"";
    return false;
  }
  return true;
}

bool Profile::Register(std::string_view driverId, std::string_view description) {
  if (!usableId(driverId)) return false;
  Registry registry;
  if (registry.setValue(Hive::LocalMachine, driverKey(driverId), "", description) != RegStatus::Ok) {
    lastError_ = registry.lastError();
    return false;
  }
  return true;
}

std::optional<bool> Profile::IsRegistered(std::string_view driverId) {
  if (!usableId(driverId)) return std::nullopt;
  Registry registry;
  // Any status other than Ok or NotFound leaves the answer unknown.
  switch (registry.keyExists(Hive::LocalMachine, driverKey(driverId))) {
    case RegStatus::Ok:
      return true;
    case RegStatus::NotFound:
      return false;
    default:
      lastError_ = registry.lastError();
      return std::nullopt;
  }
}

bool Profile::Unregister(std::string_view driverId) {
  if (!usableId(driverId)) return false;
  Registry registry;
  const RegStatus status = registry.deleteKey(Hive::LocalMachine, driverKey(driverId));
  if (status == RegStatus::Ok || status == RegStatus::NotFound) return true;
  lastError_ = registry.lastError();
  return false;
}

}  // namespace orvelix::ascom
