#include "sim/registration.h"

#include <set>

#include "platform/comnames.h"

namespace orvelix::sim {

using platform::Hive;
using platform::RegStatus;

namespace {
constexpr const char* kEnumUsb = "SYSTEM\\CurrentControlSet\\Enum\\USB";
constexpr const char* kPortsClassGuid = "{4D36E978-E325-11CE-BFC1-08002BE10318}";

std::string comName(int n) { return "COM" + std::to_string(n); }
}  // namespace

UsbIdentity controllerIdentity(int pid) {
  return {"VID_2E8A&PID_F00D", "SIM" + std::to_string(pid), "Orvelix Controller"};
}

UsbIdentity bootAssistantIdentity(int pid) {
  return {"VID_03EB&PID_6124", "SAMBA" + std::to_string(pid), "AT91 USB to Serial Converter"};
}

bool PortRegistration::add(const UsbIdentity& identity, const std::string& devicePath, int comNumber) {
  remove();
  const std::string instance = std::string(kEnumUsb) + "\\" + identity.deviceKey + "\\" + identity.instanceKey;
  const std::string com = comName(comNumber);
  identity_ = identity;
  devicePath_ = devicePath;
  active_ = true;  // so a half-done registration is still cleaned up
  const bool ok =
      registry_.setValue(Hive::LocalMachine, instance, "CLASS", "Ports") == RegStatus::Ok &&
      registry_.setValue(Hive::LocalMachine, instance, "CLASSGUID", kPortsClassGuid) == RegStatus::Ok &&
      registry_.setValue(Hive::LocalMachine, instance, "FRIENDLYNAME",
                         identity.friendlyPrefix + " (" + com + ")") == RegStatus::Ok &&
      registry_.setValue(Hive::LocalMachine, instance + "\\DEVICE PARAMETERS", "PORTNAME", com) ==
          RegStatus::Ok &&
      registry_.setValue(Hive::LocalMachine, platform::kSerialCommKey, devicePath, com) == RegStatus::Ok;
  return ok;
}

void PortRegistration::remove() {
  if (!active_) return;
  active_ = false;
  const std::string device = std::string(kEnumUsb) + "\\" + identity_.deviceKey;
  registry_.deleteValue(Hive::LocalMachine, platform::kSerialCommKey, devicePath_);
  registry_.deleteKey(Hive::LocalMachine, device + "\\" + identity_.instanceKey);
  std::string name;
  if (registry_.enumSubkey(Hive::LocalMachine, device, 0, name) == RegStatus::NoMoreItems)
    registry_.deleteKey(Hive::LocalMachine, device);
}

int PortRegistration::freeComNumber(platform::Registry& registry, int from) {
  std::set<int> used;
  std::string name, data;
  for (unsigned i = 0;
       registry.enumValue(Hive::LocalMachine, platform::kSerialCommKey, i, name, data) == RegStatus::Ok; ++i) {
    if (data.size() > 3 && (data.compare(0, 3, "COM") == 0 || data.compare(0, 3, "com") == 0)) {
      try {
        used.insert(std::stoi(data.substr(3)));
      } catch (...) {
      }
    }
  }
  int n = from;
  while (used.count(n)) ++n;
  return n;
}

}  // namespace orvelix::sim
