// The boot-assistant mode: a different USB port speaking the chip's monitor protocol.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/comnames.h"
#include "platform/registry.h"
#include "sim/tests/pty_client.h"
#include "testing/sim_json.h"
#include "testing/sim_process.h"

using namespace orvelix::testing;
using orvelix::platform::Hive;
using orvelix::platform::Registry;
using orvelix::platform::RegStatus;
using namespace std::chrono_literals;

namespace {

// Registry prefix of the simulator's USB instances; each instance key appends a device ID and a
// name ending in the simulator's pid.
constexpr const char* kUsb = "SYSTEM\\CurrentControlSet\\Enum\\USB\\";

// Puts four reply bytes together least significant first, so bytes 42 09 08 27 give 0x27080942;
// any other length gives 0xDEADBEEF, which makes a short read fail the comparison instead of
// matching zero.
uint32_t word(const std::string& bytes) {
  if (bytes.size() != 4) return 0xDEADBEEF;
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[i]);
  return v;
}

// Each test gets its own user state, the simulator process, a client on the boot-assistant port
// and the state JSON that the mode switch reported.
class BootAssistant : public ::testing::Test {
 protected:
  // Starts the simulator and sends it into the boot assistant; gives the new port.
  void enter(std::vector<std::string> args = {}) {
    args.push_back("--restart-gap");
    args.push_back("100");
    sim_ = std::make_unique<SimProcess>(args);
    ASSERT_TRUE(sim_->ok());
    {
      // The controller client is closed at the end of this block, before the switch to the new
      // mode is awaited.
      PtyClient controller(sim_->devicePath());
      ASSERT_EQ(controller.ask("orvelix samba 1"), "!orvelix samba 1:0#");
    }
    state_ = sim_->waitForMode("samba");
    // The state's "pty" names the new port; a missing field gives an empty path, which the ok()
    // check below then rejects.
    port_ = std::make_unique<PtyClient>(jsonString(state_, "pty").value_or(""));
    ASSERT_TRUE(port_->ok());
  }
  // Sends "w<address in upper-case hex>,4#", for example "wFFFFF240,4#", and decodes the four
  // reply bytes.
  uint32_t readWord(uint32_t address) {
    char cmd[32];
    std::snprintf(cmd, sizeof cmd, "w%X,4#", address);
    EXPECT_TRUE(port_->send(cmd));
    return word(port_->readBytes(4));
  }

  // Declared first, so it is built before the simulator and port and destroyed after them.
  ScopedUserState user_;
  std::unique_ptr<SimProcess> sim_;
  std::unique_ptr<PtyClient> port_;
  std::string state_;
};

TEST_F(BootAssistant, AppearsAsItsOwnUsbPortInsteadOfTheController) {
  enter();
  Registry registry;
  // Instance keys carry the simulator's pid; the controller's key must be gone while the boot
  // assistant's exists.
  const std::string pid = std::to_string(sim_->pid());
  EXPECT_EQ(registry.keyExists(Hive::LocalMachine, std::string(kUsb) + "VID_2E8A&PID_F00D\\SIM" + pid),
            RegStatus::NotFound);
  const std::string instance = std::string(kUsb) + "VID_03EB&PID_6124\\SAMBA" + pid;
  std::string friendly, portName;
  ASSERT_EQ(registry.getValue(Hive::LocalMachine, instance, "FRIENDLYNAME", friendly), RegStatus::Ok);
  ASSERT_EQ(registry.getValue(Hive::LocalMachine, instance + "\\DEVICE PARAMETERS", "PORTNAME", portName),
            RegStatus::Ok);
  EXPECT_EQ(friendly, "AT91 USB to Serial Converter (" + portName + ")");
  EXPECT_NE(portName, sim_->comName());
  EXPECT_EQ(orvelix::platform::resolveComName(registry, portName), jsonString(state_, "pty"));
}

TEST_F(BootAssistant, ProgramsFlashPagesThroughTheLatchAndRecordsRegisterWrites) {
  enter();
  ASSERT_TRUE(port_->send("N#"));
  EXPECT_EQ(port_->readBytes(2), "\n\r");
  ASSERT_TRUE(port_->send("V#"));
  const std::string banner = "v1.4 Nov 10 2004 14:00:00\n\r";
  EXPECT_EQ(port_->readBytes(banner.size()), banner);
  EXPECT_EQ(readWord(0xFFFFF240) & 0xFFF0FFE0, 0x27500940u) << "a chip the programmer accepts";

  std::string page(256, '\0');
  // The bytes fall from 255 to 0, so a shifted or reordered page would not compare equal.
  for (int i = 0; i < 256; ++i) page[i] = static_cast<char>(255 - i);
  ASSERT_TRUE(port_->send("WFFFFFF60,1C0100#"));
  // The command is followed by 0x100 = 256 raw bytes that go into the latch, not into flash.
  ASSERT_TRUE(port_->send("S100100,100#" + page));
  // Not in flash before the page is written.
  ASSERT_TRUE(port_->send("R100100,4#"));
  EXPECT_EQ(port_->readBytes(4), "\xFF\xFF\xFF\xFF");
  ASSERT_TRUE(port_->send("WFFFFFF64,5A000101#"));  // write page 1
  EXPECT_EQ(readWord(0xFFFFFF68) & 1, 1u) << "flash ready";
  ASSERT_TRUE(port_->send("R100100,100#"));
  EXPECT_EQ(port_->readBytes(256), page);
  // The refusal flag shows on the first status read and is cleared by that read, so the second
  // read sees 0.
  ASSERT_TRUE(port_->send("WFFFFFF64,12000001#"));  // wrong key: refused, flagged once
  EXPECT_EQ(readWord(0xFFFFFF68) & 0x8, 0x8u);
  EXPECT_EQ(readWord(0xFFFFFF68) & 0x8, 0u);
  ASSERT_TRUE(port_->send("WFFFFFF64,5A00020B#"));  // boot from flash
  EXPECT_EQ(port_->drain(50ms), "") << "register writes are not answered";

  const std::string report = sim_->control("samba");
  // Every W command is logged in order as an addr/value pair, including the refused one.
  EXPECT_EQ(jsonStringArray(report, "writes"),
            (std::vector<std::string>{"addr", "0xFFFFFF60", "value", "0x001C0100",  //
                                      "addr", "0xFFFFFF64", "value", "0x5A000101",  //
                                      "addr", "0xFFFFFF64", "value", "0x12000001",  //
                                      "addr", "0xFFFFFF64", "value", "0x5A00020B"}))
      << report;
  EXPECT_EQ(jsonNumber(report, "gpnvm"), 4);
  EXPECT_EQ(jsonNumber(report, "pages"), 1);
  EXPECT_EQ(jsonNumber(report, "size"), 512);
  const std::string saved = user_.root() + "/flash.bin";
  ASSERT_EQ(sim_->control("samba save " + saved), R"({"ok":true})");
  std::ifstream in(saved, std::ios::binary);
  const std::string flash((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The saved image is 512 bytes: 256 untouched 0xFF bytes, then the page programmed at 0x100100.
  EXPECT_EQ(flash, std::string(256, '\xFF') + page);
}

TEST_F(BootAssistant, ReportsTheChipIdItWasGivenAndGoReturnsToTheController) {
  // The chip ID is given as hex text and comes back unchanged from the ID read; G then returns the
  // simulator to normal mode under the controller's COM name.
  enter({"--samba-chipid", "27080942"});
  ASSERT_TRUE(port_->send("N#"));
  EXPECT_EQ(port_->readBytes(2), "\n\r");
  EXPECT_EQ(readWord(0xFFFFF240), 0x27080942u);
  ASSERT_TRUE(port_->send("G100000#"));
  const std::string state = sim_->waitForMode("normal");
  ASSERT_EQ(jsonString(state, "com"), sim_->comName());
  PtyClient controller(jsonString(state, "pty").value_or(""));
  EXPECT_EQ(controller.ask("orvelix version"), "!orvelix version:1105#");
}

}  // namespace
