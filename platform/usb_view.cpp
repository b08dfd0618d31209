/*
 * Reads the USB serial devices that sysfs lists and shows them as a small registry tree.
 * scanUsbSerialDevices walks <root>/class/tty and climbs from each ttyACM or ttyUSB entry to the
 * folder holding its ids. It reads those attributes and returns the devices sorted by tty kind and
 * number. LiveView turns that list and the stored SERIALCOMM values into keys_, keyed by folded
 * path: a COM name per device plus an Enum\USB entry per device. ensureKey and addValue build the
 * tree top-down, and the constructor sorts every key once all devices are in.
 */
#include "platform/usb_view.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>

#include "platform/comnames.h"
#include "platform/registry_path.h"

namespace orvelix::platform {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

std::string realPath(const std::string& path) {
  std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
  return resolved ? std::string(resolved.get()) : std::string();
}

bool isFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Only the first line counts; getline already drops the newline, so this strips trailing carriage
// returns and blanks. A missing file reads as empty.
std::string readAttribute(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
    line.pop_back();
  return line;
}

// Accepts one to four hex digits in either case, so the result is at most 0xFFFF; "2341" gives
// 0x2341. Any other text returns false.
bool parseHexId(const std::string& text, unsigned& id) {
  if (text.empty() || text.size() > 4) return false;
  id = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    id = id * 16 + static_cast<unsigned>(digit);
  }
  return true;
}

// "ttyACM12" -> {"ttyACM", 12}; names sort by kind, then by number, so ttyACM2 comes
// before ttyACM10.
std::pair<std::string, unsigned long> ttyKindAndNumber(const std::string& tty) {
  std::size_t digits = tty.find_first_of("0123456789");
  if (digits == std::string::npos) return {tty, 0};
  return {tty.substr(0, digits), std::strtoul(tty.c_str() + digits, nullptr, 10)};
}

// The USB device folder above a tty's device link: the nearest ancestor holding
// idVendor and idProduct, never leaving the sysfs root.
std::string usbDeviceFolder(const std::string& rootReal, const std::string& ttyClassEntry) {
  std::string dir = realPath(ttyClassEntry + "/device");
  // Climbs one path component at a time and stops before reaching rootReal itself. An unresolvable
  // device link gives an empty dir, so the loop never runs.
  while (dir.size() > rootReal.size() && dir.compare(0, rootReal.size(), rootReal) == 0) {
    if (isFile(dir + "/idVendor") && isFile(dir + "/idProduct")) return dir;
    dir.erase(dir.rfind('/'));
  }
  return {};
}

// A stable default COM number that depends on the tty name only, away from the low
// numbers that built-in ports and user mappings usually take.
unsigned defaultComNumber(const std::string& tty) {
  const auto [kind, number] = ttyKindAndNumber(tty);
  // ttyUSB names start at 200 and all others at 100, with the number capped at 99: ttyUSB3 gives
  // 203, ttyACM0 gives 100 and ttyACM150 gives 199.
  return static_cast<unsigned>((kind == "ttyUSB" ? 200 : 100) + std::min(number, 99ul));
}

std::string deviceKeyName(const UsbSerialDevice& device) {
  char buffer[32];
  // parseHexId allows at most four digits, so %04X yields exactly four: vendor 0x2341 and product
  // 0x43 give VID_2341&PID_0043.
  std::snprintf(buffer, sizeof buffer, "VID_%04X&PID_%04X", device.vendorId, device.productId);
  return buffer;
}

}  // namespace

std::vector<UsbSerialDevice> scanUsbSerialDevices(const std::string& sysfsRoot) {
  std::vector<UsbSerialDevice> devices;
  const std::string rootReal = realPath(sysfsRoot);
  const std::string classDir = sysfsRoot + "/class/tty";
  std::unique_ptr<DIR, DirCloser> dir(opendir(classDir.c_str()));
  if (rootReal.empty() || !dir) return devices;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string tty = entry->d_name;
    if (tty.rfind("ttyACM", 0) != 0 && tty.rfind("ttyUSB", 0) != 0) continue;
    const std::string usbDir = usbDeviceFolder(rootReal, classDir + "/" + tty);
    if (usbDir.empty()) continue;
    UsbSerialDevice device;
    device.tty = tty;
    // A device whose ids do not parse is left out; serial and product may still be empty.
    if (!parseHexId(readAttribute(usbDir + "/idVendor"), device.vendorId) ||
        !parseHexId(readAttribute(usbDir + "/idProduct"), device.productId))
      continue;
    device.serial = readAttribute(usbDir + "/serial");
    device.product = readAttribute(usbDir + "/product");
    devices.push_back(std::move(device));
  }
  // readdir gives no fixed order, so the list is sorted here; the kind compares first, putting
  // every ttyACM before any ttyUSB.
  std::sort(devices.begin(), devices.end(), [](const UsbSerialDevice& a, const UsbSerialDevice& b) {
    return ttyKindAndNumber(a.tty) < ttyKindAndNumber(b.tty);
  });
  return devices;
}

LiveView::LiveView(const std::vector<UsbSerialDevice>& devices,
                   const std::vector<std::pair<std::string, std::string>>& storedSerialComm) {
  // Numbers used by stored mappings are reserved before any device gets a default, so a generated
  // name never repeats a stored one.
  std::set<unsigned> takenNumbers;
  for (const auto& [path, com] : storedSerialComm)
    if (auto number = comPortNumber(com)) takenNumbers.insert(*number);

  const auto enumParts = regpath::split(kUsbEnumKey);
  const auto serialCommParts = regpath::split(kSerialCommKey);
  for (const auto& device : devices) {
    const std::string devPath = "/dev/" + device.tty;
    std::string com;
    // The scan does not stop at the first match; when several stored entries name this device, the
    // last accepted one wins.
    for (const auto& [path, data] : storedSerialComm)
      if (regpath::equalFolded(path, devPath) && comPortNumber(data)) com = data;
    if (com.empty()) {
      // Probes upward from the default: if COM100 is taken, ttyACM0 gets COM101. Only generated
      // mappings are added to the live SERIALCOMM key.
      unsigned number = defaultComNumber(device.tty);
      while (takenNumbers.count(number)) ++number;
      takenNumbers.insert(number);
      com = "COM" + std::to_string(number);
      addValue(serialCommParts, devPath, com);
    }

    auto parts = enumParts;
    parts.push_back(deviceKeyName(device));
    // Key names cannot hold a backslash; two devices with one serial number (cheap
    // adapters often share one) stay apart under their tty names.
    std::string instance = device.serial;
    std::replace(instance.begin(), instance.end(), '\\', '_');
    // find sees keys added for earlier devices in this loop. A second device reusing a serial
    // under the same VID/PID key therefore falls back to its tty name.
    if (instance.empty() || find(regpath::join(parts, parts.size()) + "\\" + instance))
      instance = device.tty;
    parts.push_back(instance);
    addValue(parts, "CLASS", "Ports");
    addValue(parts, "CLASSGUID", std::string(kPortsClassGuid));
    addValue(parts, "FRIENDLYNAME",
             (device.product.empty() ? std::string("USB Serial Device") : device.product) + " (" +
                 com + ")");
    parts.push_back("DEVICE PARAMETERS");
    addValue(parts, "PORTNAME", com);
    // Marks the VID/PID key and every key below it, down to DEVICE PARAMETERS, read-only; the
    // Enum\USB ancestors stay writable.
    for (std::size_t depth = enumParts.size() + 1; depth <= parts.size(); ++depth)
      keys_[regpath::fold(regpath::join(parts, depth))].readOnly = true;
  }

  for (auto& [path, key] : keys_) {
    std::sort(key.subkeys.begin(), key.subkeys.end(),
              [](const std::string& a, const std::string& b) { return regpath::lessFolded(a, b); });
    std::sort(key.values.begin(), key.values.end(),
              [](const auto& a, const auto& b) { return regpath::lessFolded(a.first, b.first); });
  }
}

LiveKey& LiveView::ensureKey(const std::vector<std::string>& parts, std::size_t depth) {
  // keys_[""] is the root. Pointers into a std::map stay valid across later insertions, so parent
  // survives each try_emplace.
  LiveKey* parent = &keys_[""];
  for (std::size_t d = 1; d <= depth; ++d) {
    auto [it, added] = keys_.try_emplace(regpath::fold(regpath::join(parts, d)));
    // A name joins its parent's subkeys only when the key is first created, so shared ancestors
    // never list a subkey twice.
    if (added) {
      it->second.name = parts[d - 1];
      parent->subkeys.push_back(parts[d - 1]);
    }
    parent = &it->second;
  }
  return *parent;
}

void LiveView::addValue(const std::vector<std::string>& parts, std::string name, std::string data) {
  ensureKey(parts, parts.size()).values.emplace_back(std::move(name), std::move(data));
}

const LiveKey* LiveView::find(std::string_view path) const {
  auto it = keys_.find(regpath::fold(path));
  return it == keys_.end() ? nullptr : &it->second;
}

// Checks both directions, so a path at or below either root counts, and so does a path that is an
// ancestor of one of them.
bool LiveView::concerns(std::string_view path) {
  for (std::string_view root : {kUsbEnumKey, kSerialCommKey})
    if (regpath::isAtOrBelow(path, root) || regpath::isAtOrBelow(root, path)) return true;
  return false;
}

}  // namespace orvelix::platform
