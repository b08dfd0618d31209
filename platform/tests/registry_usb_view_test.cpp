// The live USB view: devices in a sysfs tree show under Enum\USB and SERIALCOMM, read
// through the same walk the library does, and their COM names resolve back to them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/comnames.h"
#include "platform/registry.h"
#include "testing/testing.h"

namespace orvelix::platform {
namespace {

namespace fs = std::filesystem;
constexpr Hive LM = Hive::LocalMachine;
constexpr const char* kEnumUsb = "SYSTEM\\CurrentControlSet\\Enum\\USB";

// A sysfs tree laid out as the kernel lays it out: class/tty/<tty> links into the
// device tree; ttyACM sits below the USB interface, ttyUSB one level deeper below
// its usb-serial port.
class FakeSysfs {
 public:
  // Creates class/tty up front, so a tree without devices still has that folder.
  explicit FakeSysfs(const std::string& root) : root_(root) { fs::create_directories(root_ + "/class/tty"); }
  const std::string& root() const { return root_; }

  // Each attribute ends in a newline, as sysfs attribute files do; serial and product are written
  // only when given.
  void addUsbSerial(const std::string& tty, const std::string& usbPort, const std::string& vid,
                    const std::string& pid, const std::optional<std::string>& serial,
                    const std::optional<std::string>& product) {
    const std::string usb = root_ + "/devices/pci0000:00/0000:00:14.0/usb1/" + usbPort;
    fs::create_directories(usb);
    write(usb + "/idVendor", vid + "\n");
    write(usb + "/idProduct", pid + "\n");
    if (serial) write(usb + "/serial", *serial + "\n");
    if (product) write(usb + "/product", *product + "\n");
    // The interface folder is named after the port with ":1.0"; a ttyUSB name adds one more folder
    // below it, as the class comment describes.
    std::string parent = usb + "/" + usbPort + ":1.0";
    if (tty.rfind("ttyUSB", 0) == 0) parent += "/" + tty;
    addTty(tty, parent);
  }

  // A tty whose device is not on USB (a built-in UART, say).
  void addOtherTty(const std::string& tty) { addTty(tty, root_ + "/devices/platform/serial8250"); }

  // Removes only the class/tty link and leaves the device folders in place.
  void remove(const std::string& tty) { fs::remove(root_ + "/class/tty/" + tty); }

 private:
  // Links are relative, so they resolve inside the fake tree wherever its root sits:
  // <device>/tty/<tty>/device points back to the device and class/tty/<tty> points to the tty
  // folder.
  void addTty(const std::string& tty, const std::string& deviceDir) {
    const std::string ttyDir = deviceDir + "/tty/" + tty;
    fs::create_directories(ttyDir);
    fs::create_directory_symlink(fs::relative(deviceDir, ttyDir), ttyDir + "/device");
    fs::create_directory_symlink(fs::relative(ttyDir, root_ + "/class/tty"), root_ + "/class/tty/" + tty);
  }
  static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

  std::string root_;
};

struct FoundPort {
  std::string device, instance, friendlyName, portName;
  // Defaulted equality and the operator<< below let EXPECT_EQ compare ports and print them
  // readably on failure.
  bool operator==(const FoundPort&) const = default;
};

std::ostream& operator<<(std::ostream& out, const FoundPort& p) {
  return out << p.device << "\\" << p.instance << " '" << p.friendlyName << "' " << p.portName;
}

// The discovery walk of the device-link library: device keys, instance keys, a Ports
// class, PORTNAME directly or under DEVICE PARAMETERS, and FRIENDLYNAME.
std::vector<FoundPort> walkUsbPorts(Registry& registry) {
  std::vector<FoundPort> found;
  std::string device, instance, value;
  // Enumeration stops at the first status other than Ok, so a missing Enum\USB key yields an empty
  // list.
  for (unsigned d = 0; registry.enumSubkey(LM, kEnumUsb, d, device) == RegStatus::Ok; ++d) {
    const std::string deviceKey = std::string(kEnumUsb) + "\\" + device;
    for (unsigned i = 0; registry.enumSubkey(LM, deviceKey, i, instance) == RegStatus::Ok; ++i) {
      const std::string key = deviceKey + "\\" + instance;
      FoundPort port{device, instance, "", ""};
      // CLASS and CLASSGUID are compared as exact, case-sensitive texts; an instance failing
      // either check is skipped.
      if (registry.getValue(LM, key, "CLASS", value) != RegStatus::Ok || value != "Ports") continue;
      if (registry.getValue(LM, key, "CLASSGUID", value) != RegStatus::Ok ||
          value != "{4D36E978-E325-11CE-BFC1-08002BE10318}")
        continue;
      // PORTNAME is taken from the instance key, else from its DEVICE PARAMETERS subkey; without
      // either, the instance is skipped.
      if (registry.getValue(LM, key, "PORTNAME", port.portName) != RegStatus::Ok &&
          registry.getValue(LM, key + "\\DEVICE PARAMETERS", "PORTNAME", port.portName) != RegStatus::Ok)
        continue;
      // The status is ignored, so a port without a friendly name is still listed.
      registry.getValue(LM, key, "FRIENDLYNAME", port.friendlyName);
      found.push_back(port);
    }
  }
  return found;
}

class TheLiveUsbView : public ::testing::Test {
 protected:
  testing::ScopedUserState state;
  // Each member uses the one declared before it: the fake tree goes under the state's root, and
  // the registry pairs the stored file with that tree.
  FakeSysfs sysfs{state.root() + "/sys"};
  Registry registry{Registry::defaultPath(), sysfs.root()};
};

TEST_F(TheLiveUsbView, ShowsEachUsbSerialDeviceToTheDiscoveryWalkAndNothingElse) {
  sysfs.addUsbSerial("ttyACM0", "1-2", "2e8a", "000a", "E66138935F2F", "Orvelix Controller");
  // Neither a serial nor a product is given.
  sysfs.addUsbSerial("ttyUSB3", "1-4", "0403", "6001", std::nullopt, std::nullopt);
  sysfs.addUsbSerial("ttyACM1", "1-3", "2e8a", "000a", "Bad\\Serial", "Orvelix Controller");
  sysfs.addOtherTty("ttyS0");
  // Only a tty below a USB device counts, whatever its name.
  sysfs.addOtherTty("ttyACM7");  // an ACM name without a USB device above it

  // Without a serial the tty name becomes the instance, a backslash in a serial becomes "_", and a
  // missing product gives "USB Serial Device"; here ttyACM0 gets COM100, ttyACM1 COM101 and
  // ttyUSB3 COM203.
  EXPECT_EQ(walkUsbPorts(registry),
            (std::vector<FoundPort>{
                {"VID_0403&PID_6001", "ttyUSB3", "USB Serial Device (COM203)", "COM203"},
                {"VID_2E8A&PID_000A", "Bad_Serial", "Orvelix Controller (COM101)", "COM101"},
                {"VID_2E8A&PID_000A", "E66138935F2F", "Orvelix Controller (COM100)", "COM100"},
            }));
  EXPECT_EQ(resolveComName(registry, "COM100"), "/dev/ttyACM0");
  // The "\\.\" device prefix is accepted.
  EXPECT_EQ(resolveComName(registry, "\\\\.\\COM203"), "/dev/ttyUSB3");

  sysfs.remove("ttyACM0");
  sysfs.remove("ttyACM1");
  sysfs.remove("ttyUSB3");
  // Removing the class/tty links alone empties the view, even though the device folders remain.
  EXPECT_EQ(registry.keyExists(LM, kEnumUsb), RegStatus::NotFound) << "unplugged devices vanish";
  // With no device behind COM100, the name falls back to a serial port path.
  EXPECT_EQ(resolveComName(registry, "COM100"), "/dev/ttyS99");
}

TEST_F(TheLiveUsbView, MergesWithStoredEntriesAndRefusesWritesToLiveOnes) {
  const std::string simKey = std::string(kEnumUsb) + "\\VID_2E8A&PID_000A\\SIM1";
  ASSERT_EQ(registry.setValue(LM, simKey, "CLASS", "Ports"), RegStatus::Ok);
  ASSERT_EQ(registry.setValue(LM, simKey, "CLASSGUID", "{4D36E978-E325-11CE-BFC1-08002BE10318}"), RegStatus::Ok);
  ASSERT_EQ(registry.setValue(LM, simKey, "FRIENDLYNAME", "Orvelix Simulator (COM42)"), RegStatus::Ok);
  ASSERT_EQ(registry.setValue(LM, simKey + "\\Device Parameters", "PORTNAME", "COM42"), RegStatus::Ok);
  // SERIALCOMM maps a device path, the value's name, to a COM name, its data.
  ASSERT_EQ(registry.setValue(LM, "HARDWARE\\DEVICEMAP\\SERIALCOMM", "/dev/pts/7", "COM42"), RegStatus::Ok);
  sysfs.addUsbSerial("ttyACM0", "1-2", "2e8a", "000a", "ABC", "Orvelix Controller");

  // The stored instance appears beside the live one under the same device key, in case-insensitive
  // order.
  EXPECT_EQ(walkUsbPorts(registry),
            (std::vector<FoundPort>{
                {"VID_2E8A&PID_000A", "ABC", "Orvelix Controller (COM100)", "COM100"},
                {"VID_2E8A&PID_000A", "SIM1", "Orvelix Simulator (COM42)", "COM42"},
            }));

  // The live key is written in lower case; it is still recognised as live.
  const std::string liveKey = std::string(kEnumUsb) + "\\vid_2e8a&pid_000a\\abc";
  EXPECT_EQ(registry.setValue(LM, liveKey, "FRIENDLYNAME", "Renamed"), RegStatus::Failed);
  EXPECT_EQ(registry.deleteValue(LM, liveKey, "CLASS"), RegStatus::Failed);
  EXPECT_EQ(registry.deleteKey(LM, liveKey + "\\Device Parameters"), RegStatus::Failed);
  EXPECT_EQ(registry.deleteKey(LM, liveKey), RegStatus::Failed);
  EXPECT_EQ(registry.deleteValue(LM, "HARDWARE\\DEVICEMAP\\SERIALCOMM", "/dev/ttyACM0"), RegStatus::Failed);
  // createKey on a key that already exists writes nothing, so a live key is no obstacle.
  EXPECT_EQ(registry.createKey(LM, liveKey), RegStatus::Ok) << "opening a live key is no write";

  // A stored registration goes away as a whole; the live device stays.
  ASSERT_EQ(registry.deleteKey(LM, simKey), RegStatus::Ok);
  ASSERT_EQ(registry.deleteValue(LM, "HARDWARE\\DEVICEMAP\\SERIALCOMM", "/dev/pts/7"), RegStatus::Ok);
  EXPECT_EQ(walkUsbPorts(registry),
            (std::vector<FoundPort>{{"VID_2E8A&PID_000A", "ABC", "Orvelix Controller (COM100)", "COM100"}}));
  // With its stored mapping deleted, COM42 falls back to /dev/ttyS41.
  EXPECT_EQ(resolveComName(registry, "COM42"), "/dev/ttyS41");
}

TEST_F(TheLiveUsbView, NamesADeviceByItsStoredMappingOrElseByAFreeNumber) {
  // The stored mapping gives ttyACM1 the name COM5, and COM100 is held by /dev/pts/3, so ttyACM0
  // takes the next free number, COM101.
  ASSERT_EQ(registry.setValue(LM, "HARDWARE\\DEVICEMAP\\SERIALCOMM", "/dev/ttyACM1", "COM5"), RegStatus::Ok);
  ASSERT_EQ(registry.setValue(LM, "HARDWARE\\DEVICEMAP\\SERIALCOMM", "/dev/pts/3", "COM100"), RegStatus::Ok);
  sysfs.addUsbSerial("ttyACM0", "1-2", "2e8a", "000a", "A", "Orvelix Controller");
  sysfs.addUsbSerial("ttyACM1", "1-3", "2e8a", "000a", "B", "Orvelix Controller");

  EXPECT_EQ(walkUsbPorts(registry),
            (std::vector<FoundPort>{
                {"VID_2E8A&PID_000A", "A", "Orvelix Controller (COM101)", "COM101"},
                {"VID_2E8A&PID_000A", "B", "Orvelix Controller (COM5)", "COM5"},
            }));
  EXPECT_EQ(resolveComName(registry, "COM100"), "/dev/pts/3");
  EXPECT_EQ(resolveComName(registry, "COM101"), "/dev/ttyACM0");
  // A trailing colon is accepted.
  EXPECT_EQ(resolveComName(registry, "COM5:"), "/dev/ttyACM1");
}

TEST(ResolveComName, FollowsSerialCommElseTheSerialPortOfThatNumber) {
  testing::ScopedUserState state;
  // The sysfs root does not exist, so only stored entries count.
  Registry registry(Registry::defaultPath(), state.root() + "/no-sysfs");
  ASSERT_EQ(registry.setValue(LM, "HARDWARE\\DEVICEMAP\\SERIALCOMM", "/dev/pts/7", "COM7"), RegStatus::Ok);
  // The data is in lower case; the lookups below still match it.
  ASSERT_EQ(registry.setValue(LM, "HARDWARE\\DEVICEMAP\\SERIALCOMM", "/dev/pts/9", "com9"), RegStatus::Ok);
  struct Case {
    const char* name;
    std::optional<std::string> path;
  };
  // Mapped names resolve case-insensitively, with an optional colon or "\\.\" prefix; an unmapped
  // COMn falls back to /dev/ttyS(n-1), as COM8 to ttyS7 and COM1 to ttyS0; zero, a leading zero,
  // missing or trailing characters, other prefixes, empty text, a path and COM12345 all resolve to
  // nothing.
  const Case cases[] = {
      {"COM7", "/dev/pts/7"},  {"com7:", "/dev/pts/7"},  {"\\\\.\\COM7", "/dev/pts/7"},
      {"COM9", "/dev/pts/9"},  {"COM8", "/dev/ttyS7"},   {"COM1", "/dev/ttyS0"},
      {"COM0", std::nullopt},  {"COM", std::nullopt},    {"COMx", std::nullopt},
      {"COM07", std::nullopt}, {"COM7x", std::nullopt},  {"LPT1", std::nullopt},
      {"", std::nullopt},      {"/dev/pts/7", std::nullopt}, {"COM12345", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(resolveComName(registry, c.name), c.path) << c.name;
}

}  // namespace
}  // namespace orvelix::platform
