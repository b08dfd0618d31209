/*
 * Writes and removes the registry entries that make a pty look like a USB serial port: an instance
 * key under Enum\USB holding the class, friendly name and port name, plus a SERIALCOMM value
 * mapping the device path to the COM name. A PortRegistration remembers what add wrote so that
 * remove can delete exactly that. freeComNumber picks a COM number no mapping uses. removeStale
 * clears entries left by simulator processes that no longer exist, recognising them by the pid in
 * the instance key's name.
 */
#include "sim/registration.h"

#include <cerrno>
#include <set>
#include <signal.h>
#include <vector>

#include "platform/comnames.h"

namespace orvelix::sim {

using platform::Hive;
using platform::RegStatus;

namespace {
constexpr const char* kEnumUsb = "SYSTEM\\CurrentControlSet\\Enum\\USB";
constexpr const char* kPortsClassGuid = "{4D36E978-E325-11CE-BFC1-08002BE10318}";

std::string comName(int n) { return "COM" + std::to_string(n); }
}  // namespace

namespace {
// The pid in an instance key made by identity(pid), or 0 when it is not one.
int instancePid(const std::string& instance, const std::string& prefix) {
  // Example with prefix "SIM": "SIM1234" gives 1234, while "SIM", "SIM12a" and "SAMBA1234" give 0.
  // The check on pid before each digit keeps the next multiply within int.
  if (instance.size() <= prefix.size() || instance.compare(0, prefix.size(), prefix) != 0) return 0;
  int pid = 0;
  for (size_t i = prefix.size(); i < instance.size(); ++i) {
    if (instance[i] < '0' || instance[i] > '9' || pid > 100'000'000) return 0;
    pid = pid * 10 + (instance[i] - '0');
  }
  return pid;
}
}  // namespace

// The instance key "SIM<pid>" is the form instancePid parses back in removeStale.
UsbIdentity controllerIdentity(int pid) {
  return {"VID_2E8A&PID_F00D", "SIM" + std::to_string(pid), "Orvelix Controller"};
}

UsbIdentity bootAssistantIdentity(int pid) {
  return {"VID_03EB&PID_6124", "SAMBA" + std::to_string(pid), "AT91 USB to Serial Converter"};
}

// remove() first drops any earlier registration made by this object, so calling add again after a
// restart or replug replaces it rather than adding a second one.
bool PortRegistration::add(const UsbIdentity& identity, const std::string& devicePath, int comNumber) {
  remove();
  const std::string instance = std::string(kEnumUsb) + "\\" + identity.deviceKey + "\\" + identity.instanceKey;
  const std::string com = comName(comNumber);
  identity_ = identity;
  devicePath_ = devicePath;
  active_ = true;  // so a half-done registration is still cleaned up
  // The && chain stops at the first write that fails and leaves the later values unwritten. With
  // friendly prefix "Orvelix Controller" and COM 50, FRIENDLYNAME becomes "Orvelix Controller
  // (COM50)".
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

// Clearing active_ first makes a second call do nothing. The device key itself goes only once no
// instance is left under it, so another running simulator's instance keeps its parent key.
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

// Collects the numbers of every SERIALCOMM value that starts with "COM" or "com" and has something
// after it. stoi reads leading digits, so "COM7x" counts as 7, and "COMA" throws and is skipped.
// Example: with COM50 and COM51 in use and from 50, the result is 52.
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

namespace orvelix::sim {

void PortRegistration::removeStale(platform::Registry& registry) {
  struct Kind {
    UsbIdentity identity;
    std::string prefix;
  };
  // Built with pid 0 only for their device keys. The prefixes must match the instance keys that
  // controllerIdentity and bootAssistantIdentity produce.
  const Kind kinds[] = {{controllerIdentity(0), "SIM"}, {bootAssistantIdentity(0), "SAMBA"}};
  for (const auto& kind : kinds) {
    const std::string device = std::string(kEnumUsb) + "\\" + kind.identity.deviceKey;
    std::vector<std::string> instances;
    std::string name;
    // All subkeys are collected before any deletion, so deleting keys cannot shift the index-based
    // enumeration.
    for (unsigned i = 0; registry.enumSubkey(Hive::LocalMachine, device, i, name) == RegStatus::Ok; ++i)
      instances.push_back(name);
    for (const auto& instance : instances) {
      const int pid = instancePid(instance, kind.prefix);
      // kill with signal 0 only checks whether the process exists. An instance counts as stale
      // only when that fails with ESRCH, so a live process, or one this user may not signal
      // (EPERM), keeps its entries.
      if (pid <= 0 || kill(pid, 0) == 0 || errno != ESRCH) continue;
      std::string port;
      registry.getValue(Hive::LocalMachine, device + "\\" + instance + "\\DEVICE PARAMETERS", "PORTNAME", port);
      std::vector<std::string> paths;
      std::string path, com;
      for (unsigned i = 0;
           registry.enumValue(Hive::LocalMachine, platform::kSerialCommKey, i, path, com) == RegStatus::Ok; ++i)
        if (com == port && path.compare(0, 9, "/dev/pts/") == 0) paths.push_back(path);
      for (const auto& p : paths) registry.deleteValue(Hive::LocalMachine, platform::kSerialCommKey, p);
      registry.deleteKey(Hive::LocalMachine, device + "\\" + instance);
    }
    // Deletes the device key only when no instance of any process remains under it.
    if (registry.enumSubkey(Hive::LocalMachine, device, 0, name) == RegStatus::NoMoreItems)
      registry.deleteKey(Hive::LocalMachine, device);
  }
}

}  // namespace orvelix::sim
