// Finding the controller's port through the registry's USB enumeration and opening it,
// on a real pseudo-terminal standing in for the controller's port.
#include <cstdlib>
#include <fcntl.h>
#include <map>

#include "platform/registry.h"
#include "tkl/tests/link_fixture.h"

namespace linktest {
namespace {

using orvelix::platform::Hive;
using orvelix::platform::Registry;

// The key under which Install writes the USB instances. It is deleted whole before each case, so
// no instances carry over from one case to the next.
constexpr const char* kUsb = "SYSTEM\\CurrentControlSet\\Enum\\USB";
// The standard GUID of the Ports device class. An instance with only this CLASSGUID and no CLASS
// still qualifies.
constexpr const char* kPortsGuid = "{4d36e978-e325-11ce-bfc1-08002be10318}";

struct Instance {
  std::string key;  // device\instance under Enum\USB
  std::map<std::string, std::string> values;
  std::string parametersPortName;  // PORTNAME under "Device Parameters" when set
};

// result is what TKLOpen should return: 0 when opened, -2 when no instance qualifies, -3 when
// instances qualify but none of their ports opens.
struct DiscoveryCase {
  const char* name;
  std::vector<Instance> instances;
  int32_t result;
};

class Discovery : public ::testing::Test {
 protected:
  // Discovery reads device paths from SERIALCOMM. COM9 maps to the slave side of a real pty, which
  // opens, and COM8 maps to a path that does not exist, which cannot open.
  void SetUp() override {
    // No live USB devices of this machine mix into the cases.
    setenv("ORVELIX_SYSFS_ROOT", (state_.root() + "/sys").c_str(), 1);
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    // ptsname returns a static buffer, so its text is copied at once.
    ptyPath_ = ptsname(master_);
    registry_.setValue(Hive::LocalMachine, "HARDWARE\\DEVICEMAP\\SERIALCOMM", ptyPath_, "COM9");
    registry_.setValue(Hive::LocalMachine, "HARDWARE\\DEVICEMAP\\SERIALCOMM", "/nonexistent/tty", "COM8");
  }
  // The library's handle on the pty slave is closed before the master.
  void TearDown() override {
    TKLClose();
    close(master_);
    unsetenv("ORVELIX_SYSFS_ROOT");
  }
  void Install(const std::vector<Instance>& instances) {
    registry_.deleteKey(Hive::LocalMachine, kUsb);
    for (const Instance& i : instances) {
      const std::string key = std::string(kUsb) + "\\" + i.key;
      registry_.createKey(Hive::LocalMachine, key);
      for (const auto& [name, data] : i.values) registry_.setValue(Hive::LocalMachine, key, name, data);
      // An empty parametersPortName means no "Device Parameters" subkey is written.
      if (!i.parametersPortName.empty())
        registry_.setValue(Hive::LocalMachine, key + "\\Device Parameters", "PORTNAME",
                           i.parametersPortName);
    }
  }

  ScopedUserState state_;
  Registry registry_;
  int master_ = -1;
  std::string ptyPath_;
};

// A qualifying instance: class "Ports", a friendly name containing "Orvelix", and a COM port name
// (COM9 by default, which opens).
Instance Controller(const std::string& key, const std::string& port = "COM9") {
  return {key, {{"CLASS", "Ports"}, {"FRIENDLYNAME", "Orvelix Controller (" + port + ")"}, {"PORTNAME", port}}, ""};
}

// The cases show the rules. The class may be any case or given by its GUID, the friendly name must
// contain "Orvelix" exactly, and the port name must be upper-case "COM…". A class that is too long
// skips that instance only, and a port that fails to open gives -3 unless a later one opens.
TEST_F(Discovery, OpensTheFirstQualifyingPortThatOpens) {
  const DiscoveryCase cases[] = {
      {"nothing listed", {}, -2},
      {"port name on the instance", {Controller("VID_1&PID_1\\A")}, 0},
      {"port name under Device Parameters, class in lower case",
       {{"VID_1&PID_1\\A", {{"CLASS", "ports"}, {"FRIENDLYNAME", "Orvelix (COM9)"}}, "COM9"}}, 0},
      {"class known by its GUID only",
       {{"VID_1&PID_1\\A", {{"CLASSGUID", kPortsGuid}, {"FRIENDLYNAME", "Orvelix"}, {"PORTNAME", "COM9"}}, ""}}, 0},
      {"another maker's port",
       {{"VID_1&PID_1\\A", {{"CLASS", "Ports"}, {"FRIENDLYNAME", "Arduino (COM9)"}, {"PORTNAME", "COM9"}}, ""}}, -2},
      {"no friendly name", {{"VID_1&PID_1\\A", {{"CLASS", "Ports"}, {"PORTNAME", "COM9"}}, ""}}, -2},
      {"friendly name in the wrong case",
       {{"VID_1&PID_1\\A", {{"CLASS", "Ports"}, {"FRIENDLYNAME", "ORVELIX"}, {"PORTNAME", "COM9"}}, ""}}, -2},
      {"port name not a COM port",
       {{"VID_1&PID_1\\A", {{"CLASS", "Ports"}, {"FRIENDLYNAME", "Orvelix"}, {"PORTNAME", "com9"}}, ""}}, -2},
      {"no port name", {{"VID_1&PID_1\\A", {{"CLASS", "Ports"}, {"FRIENDLYNAME", "Orvelix"}}, ""}}, -2},
      {"another class", {{"VID_1&PID_1\\A", {{"CLASS", "Modem"}, {"FRIENDLYNAME", "Orvelix"}, {"PORTNAME", "COM9"}}, ""}}, -2},
      {"a class too long for its buffer does not end the walk",
       {{"VID_0&PID_0\\A", {{"CLASS", "PortsAndMore"}, {"FRIENDLYNAME", "Orvelix"}, {"PORTNAME", "COM9"}}, ""},
        Controller("VID_1&PID_1\\A")}, 0},
      {"a port that cannot be opened", {Controller("VID_1&PID_1\\A", "COM8")}, -3},
      {"the next port when the first cannot be opened",
       {Controller("VID_1&PID_1\\A", "COM8"), Controller("VID_1&PID_1\\B")}, 0},
  };
  for (const DiscoveryCase& c : cases) {
    SCOPED_TRACE(c.name);
    Install(c.instances);
    EXPECT_EQ(TKLOpen(), c.result);
    EXPECT_EQ(TKLCommIsUp(), c.result == 0 ? 1 : 0);
    // Closing between cases keeps the next TKLOpen from being refused as a second open.
    TKLClose();
  }
}

TEST_F(Discovery, PublishesTheOpenPortAndRefusesASecondOpen) {
  Install({Controller("VID_1&PID_1\\A")});
  ASSERT_EQ(TKLOpen(), 0);
  EXPECT_EQ(TKLOpen(), -1);
  EXPECT_EQ(TKLCommIsUp(), 1);
  RecordView view;
  // The shared record names this process as the owner, with slot 3 of the port arrays holding its
  // pid and the owner's handle and user 0.
  EXPECT_EQ(view.word(view.record().ownerPid), getpid());
  EXPECT_EQ(view.word(view.record().portPid[3]), getpid());
  EXPECT_EQ(view.word(view.record().portHandle[3]), view.word(view.record().ownerPortHandle));
  EXPECT_EQ(view.word(view.record().portUser[3]), 0);

  // The controller on the other end of the pty sees our frame.
  const char frame[] = "!orvelix echo#";
  // Nothing answers from the master side, so the send returns null and the link goes down. The
  // frame was still written, and the master reads it below.
  EXPECT_EQ(SendTklConsoleString(frame), nullptr);  // nobody answers: link down
  // The buffer is zeroed and the read takes at most 63 bytes, so the text stays NUL-terminated for
  // EXPECT_STREQ.
  char seen[64] = {};
  EXPECT_GT(read(master_, seen, sizeof seen - 1), 0);
  EXPECT_STREQ(seen, frame);
  EXPECT_EQ(TKLCommIsUp(), 0);
  EXPECT_EQ(view.word(view.record().ownerPid), getpid());  // kept after the link went down
}

}  // namespace
}  // namespace linktest
