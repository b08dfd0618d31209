// Makes the pty visible the way a plugged-in USB serial device is: an entry under
// HKLM\SYSTEM\CurrentControlSet\Enum\USB and a SERIALCOMM mapping from the device
// path to its COM name. Removing it is unplugging.
#pragma once
#include <string>

#include "platform/registry.h"

namespace orvelix::sim {

struct UsbIdentity {
  std::string deviceKey;       // "VID_xxxx&PID_yyyy"
  std::string instanceKey;     // serial number
  std::string friendlyPrefix;  // FRIENDLYNAME is this + " (COMn)"
};

UsbIdentity controllerIdentity(int pid);
UsbIdentity bootAssistantIdentity(int pid);

class PortRegistration {
 public:
  explicit PortRegistration(platform::Registry& registry) : registry_(registry) {}
  ~PortRegistration() { remove(); }
  PortRegistration(const PortRegistration&) = delete;
  PortRegistration& operator=(const PortRegistration&) = delete;

  bool add(const UsbIdentity& identity, const std::string& devicePath, int comNumber);
  void remove();
  bool active() const { return active_; }

  // The lowest COM number from `from` on that no SERIALCOMM mapping uses.
  static int freeComNumber(platform::Registry& registry, int from);
  // Withdraws what simulators that died without cleaning up (SIGKILL) left behind,
  // so their dead pty paths do not pose as plugged-in devices.
  static void removeStale(platform::Registry& registry);

 private:
  platform::Registry& registry_;
  bool active_ = false;
  UsbIdentity identity_;
  std::string devicePath_;
};

}  // namespace orvelix::sim
