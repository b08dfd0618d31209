// The live part of HKLM: USB serial devices present in sysfs, shown as the entries a
// Windows machine keeps under SYSTEM\CurrentControlSet\Enum\USB, plus the COM names of
// those devices in HARDWARE\DEVICEMAP\SERIALCOMM. Built fresh for each registry call
// that looks there, so plugging and unplugging show at once.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvelix::platform {

inline constexpr std::string_view kUsbEnumKey = "SYSTEM\\CurrentControlSet\\Enum\\USB";
inline constexpr std::string_view kPortsClassGuid = "{4D36E978-E325-11CE-BFC1-08002BE10318}";

struct UsbSerialDevice {
  std::string tty;       // "ttyACM0"
  unsigned vendorId = 0;
  unsigned productId = 0;
  std::string serial;    // empty when the device reports none
  std::string product;   // USB product string, may be empty
};

// The ttyACM* and ttyUSB* devices under <sysfsRoot>/class/tty whose device link leads
// to a USB device folder (one holding idVendor and idProduct), in natural tty order.
std::vector<UsbSerialDevice> scanUsbSerialDevices(const std::string& sysfsRoot);

// One key of the live tree.
struct LiveKey {
  std::string name;
  std::vector<std::string> subkeys;                          // in the store's order
  std::vector<std::pair<std::string, std::string>> values;  // in the store's order
  bool readOnly = false;  // a device's own entry; its ancestors are shared with the store
};

class LiveView {
 public:
  // `storedSerialComm` are the stored values of HARDWARE\DEVICEMAP\SERIALCOMM: a stored
  // mapping for /dev/<tty> names the device; otherwise it gets a free COM number.
  LiveView(const std::vector<UsbSerialDevice>& devices,
           const std::vector<std::pair<std::string, std::string>>& storedSerialComm);

  // The live key at a normalized path (compared ignoring case), or nullptr.
  const LiveKey* find(std::string_view path) const;
  bool empty() const { return keys_.empty(); }

  // Whether a call on this normalized HKLM path can see live entries at all.
  static bool concerns(std::string_view path);

 private:
  LiveKey& ensureKey(const std::vector<std::string>& parts, std::size_t depth);
  void addValue(const std::vector<std::string>& parts, std::string name, std::string data);

  std::map<std::string, LiveKey> keys_;  // by folded path
};

}  // namespace orvelix::platform
