/*
 * Walks the instance subkeys under kBootAssistantEnumKey in the local-machine store and reads each
 * one's PORTNAME, trying the instance key first and then its "Device Parameters" subkey.
 * platform::resolveComName turns that name into a device path.
 */
#include "runtime/flashprog/boot_assistant_ports.h"

#include <optional>

#include "platform/comnames.h"
#include "platform/registry.h"

namespace orvelix::flashprog {
namespace {

using platform::Hive;
using platform::RegStatus;

// The port name sits under "Device Parameters" on real systems; some entries keep
// it directly on the instance.
std::optional<std::string> portNameOf(platform::Registry& registry, const std::string& instanceKey) {
  std::string name;
  if (registry.getValue(Hive::LocalMachine, instanceKey, "PORTNAME", name) == RegStatus::Ok)
    return name;
  if (registry.getValue(Hive::LocalMachine, instanceKey + "\\Device Parameters", "PORTNAME", name) ==
      RegStatus::Ok)
    return name;
  return std::nullopt;
}

}  // namespace

std::vector<std::string> findBootAssistantPorts(platform::Registry& registry) {
  std::vector<std::string> paths;
  const std::string deviceKey = kBootAssistantEnumKey;
  std::string instance;
  // Subkeys are enumerated by index until the store stops answering Ok, which ends the walk at the
  // first missing index.
  for (unsigned i = 0;
       registry.enumSubkey(Hive::LocalMachine, deviceKey, i, instance) == RegStatus::Ok; ++i) {
    const auto portName = portNameOf(registry, deviceKey + "\\" + instance);
    if (!portName) continue;
    // An instance whose port name does not resolve is skipped without affecting the others.
    if (auto path = platform::resolveComName(registry, *portName)) paths.push_back(*path);
  }
  return paths;
}

}  // namespace orvelix::flashprog
