#include "tkl/discovery.h"

#include <string_view>

#include "platform/registry.h"

namespace tkl {
namespace {

using orvelix::platform::Hive;
using orvelix::platform::RegStatus;
using orvelix::platform::Registry;

constexpr std::string_view kUsbEnumKey = "SYSTEM\\CURRENTCONTROLSET\\ENUM\\USB";
constexpr std::string_view kPortsClass = "PORTS";
constexpr std::string_view kPortsClassGuid = "{4D36E978-E325-11CE-BFC1-08002BE10318}";
// The walk reads these two into fixed buffers (terminator included).
constexpr std::size_t kClassBuffer = 6;
constexpr std::size_t kClassGuidBuffer = 39;

struct WalkFailed {};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The value when it exists; a registry failure aborts the whole walk.
bool ReadValue(Registry& registry, const std::string& key, std::string_view name, std::string& data) {
  RegStatus status = registry.getValue(Hive::LocalMachine, key, name, data);
  if (status == RegStatus::Failed) throw WalkFailed{};
  return status == RegStatus::Ok;
}

// A value that does not fit its fixed buffer simply does not match; it must never
// end the walk for the instances after it.
bool FixedValueEquals(Registry& registry, const std::string& key, std::string_view name,
                      std::size_t buffer, std::string_view expected) {
  std::string data;
  return ReadValue(registry, key, name, data) && data.size() + 1 <= buffer &&
         EqualsIgnoreCase(data, expected);
}

bool IsPortsClass(Registry& registry, const std::string& instance) {
  return FixedValueEquals(registry, instance, "CLASS", kClassBuffer, kPortsClass) ||
         FixedValueEquals(registry, instance, "CLASSGUID", kClassGuidBuffer, kPortsClassGuid);
}

bool ReadPortName(Registry& registry, const std::string& instance, std::string& portName) {
  return ReadValue(registry, instance, "PORTNAME", portName) ||
         ReadValue(registry, instance + "\\DEVICE PARAMETERS", "PORTNAME", portName);
}

bool IsControllerPort(Registry& registry, const std::string& instance, std::string& portName) {
  if (!IsPortsClass(registry, instance) || !ReadPortName(registry, instance, portName)) return false;
  if (portName.compare(0, 3, "COM") != 0) return false;
  std::string friendly;
  if (!ReadValue(registry, instance, "FRIENDLYNAME", friendly)) friendly = portName;
  return friendly.compare(0, 7, "Orvelix") == 0;
}

// Subkey `index` of key; false at the end of the list (or when the key is gone).
bool EnumSubkey(Registry& registry, const std::string& key, unsigned index, std::string& name) {
  RegStatus status = registry.enumSubkey(Hive::LocalMachine, key, index, name);
  if (status == RegStatus::Failed) throw WalkFailed{};
  return status == RegStatus::Ok;
}

}  // namespace

std::vector<std::string> FindControllerPorts(Registry& registry) {
  std::vector<std::string> ports;
  try {
    const std::string usb(kUsbEnumKey);
    std::string device;
    for (unsigned d = 0; EnumSubkey(registry, usb, d, device); ++d) {
      const std::string deviceKey = usb + "\\" + device;
      std::string instance;
      for (unsigned i = 0; EnumSubkey(registry, deviceKey, i, instance); ++i) {
        std::string portName;
        if (IsControllerPort(registry, deviceKey + "\\" + instance, portName) &&
            ports.size() < kMaxDiscoveredPorts)
          ports.push_back(portName);
      }
    }
  } catch (const WalkFailed&) {
    ports.clear();
  }
  return ports;
}

}  // namespace tkl
