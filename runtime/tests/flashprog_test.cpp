#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "runtime/flashprog/flash_programmer.h"
#include "testing/sim_json.h"
#include "testing/sim_process.h"
#include "testing/testing.h"
#include "tkl/tkl.h"

namespace {

using orvelix::flashprog::DeviceHandle;
using orvelix::flashprog::DeviceNames;
using orvelix::flashprog::Status;

// The controller, told to, hands over to the chip maker's boot assistant.
class ABootAssistant : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim_.ok());
    ASSERT_EQ(TKLOpen(), 0);
    // The reply races with the controller leaving the bus; the mode change is what counts.
    SysGoToSAMBAMode();
    TKLClose();
    ASSERT_NE(sim_.waitForMode("samba"), "");
    ASSERT_NE(programmer_, nullptr);
  }

  DeviceHandle open(const char* name) {
    DeviceHandle device = nullptr;
    EXPECT_EQ(programmer_->openDevice(name, device), Status::Ok);
    return device;
  }

  orvelix::testing::ScopedUserState state_;
  orvelix::testing::SimProcess sim_;
  std::unique_ptr<orvelix::flashprog::FlashProgrammer> programmer_ =
      orvelix::flashprog::createFlashProgrammer();
};

TEST_F(ABootAssistant, IsListedAsTheFirstUsbArmDevice) {
  DeviceNames names;
  for (auto& n : names) n[0] = 'x';
  ASSERT_EQ(programmer_->listDevices(names), Status::Ok);
  EXPECT_STREQ(names[0], "\\usb\\ARM0");
  for (int i = 1; i < orvelix::flashprog::kDeviceSlots; ++i) EXPECT_STREQ(names[i], "");
}

TEST_F(ABootAssistant, OpensOnlyUnderANameItWasListedUnder) {
  for (const char* name : {"\\usb\\ARM1", "\\usb\\ARM", "\\usb\\ARM0x", "usb\\ARM0", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(open(name), nullptr);
  }
  DeviceHandle device = open("\\USB\\arm0");  // case is ignored
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(programmer_->closeDevice(device), Status::Ok);
  EXPECT_EQ(programmer_->closeDevice(device), Status::Failed);
}

TEST_F(ABootAssistant, ReadsAndWritesWordsAndFlashPages) {
  DeviceHandle device = open("\\usb\\ARM0");
  ASSERT_NE(device, nullptr);
  uint32_t chipId = 0;
  ASSERT_EQ(programmer_->readRegister(device, chipId, 0xFFFFF240, 0), Status::Ok);
  EXPECT_EQ(chipId, 0x27550940u);

  // Words whose bytes look like a controller reply frame ("!", "A", "#") must still
  // come back whole.
  int32_t refused = -1;
  ASSERT_EQ(programmer_->writeRegister(device, 0x00234121, 0x00200010, refused), Status::Ok);
  EXPECT_EQ(refused, 0);
  uint32_t word = 0;
  ASSERT_EQ(programmer_->readRegister(device, word, 0x00200010, 0), Status::Ok);
  EXPECT_EQ(word, 0x00234121u);

  const std::vector<uint8_t> block = {1, 2, 3};
  ASSERT_EQ(programmer_->writeMemory(device, 512, block.data(), 3, refused), Status::Ok);
  EXPECT_EQ(refused, 0);
  const std::string samba = sim_.control("samba");
  EXPECT_EQ(orvelix::testing::jsonNumber(samba, "pages"), 1) << samba;
  const auto writes = orvelix::testing::jsonStringArray(samba, "writes");
  EXPECT_NE(std::find(writes.begin(), writes.end(), "0x5A000201"), writes.end()) << samba;  // page 2

  ASSERT_EQ(programmer_->writeMemory(device, 100, block.data(), 3, refused), Status::Ok);
  EXPECT_EQ(refused, 1);  // inside a page: the page's head would be wiped

  // A flash command without the key is refused by the flash controller.
  ASSERT_EQ(programmer_->writeRegister(device, 0x0000020B, 0xFFFFFF64, refused), Status::Ok);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(programmer_->closeDevice(device), Status::Ok);
}

TEST_F(ABootAssistant, RefusesCallsOnAClosedOrUnknownDevice) {
  DeviceHandle device = open("\\usb\\ARM0");
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(programmer_->closeDevice(device), Status::Ok);
  uint32_t value = 0;
  int32_t refused = 0;
  const uint8_t byte = 0;
  EXPECT_EQ(programmer_->readRegister(device, value, 0xFFFFF240, 0), Status::Failed);
  EXPECT_EQ(programmer_->writeRegister(device, 1, 0xFFFFFF60, refused), Status::Failed);
  EXPECT_EQ(programmer_->writeMemory(device, 0, &byte, 1, refused), Status::Failed);
  EXPECT_EQ(programmer_->closeDevice(nullptr), Status::Failed);
}

// A port registered as a boot assistant whose device does not answer the monitor's
// "N#" (here: the controller itself) is listed but cannot be opened.
TEST(AFlashProgrammer, OpensNoDeviceThatDoesNotSpeakTheMonitorProtocol) {
  orvelix::testing::ScopedUserState state;
  orvelix::testing::SimProcess controller;
  ASSERT_TRUE(controller.ok());
  orvelix::platform::Registry registry;
  ASSERT_EQ(registry.setValue(orvelix::platform::Hive::LocalMachine,
                              "SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_03EB&PID_6124\\X1\\"
                              "Device Parameters",
                              "PORTNAME", controller.comName()),
            orvelix::platform::RegStatus::Ok);

  auto programmer = orvelix::flashprog::createFlashProgrammer();
  DeviceNames names;
  ASSERT_EQ(programmer->listDevices(names), Status::Ok);
  EXPECT_STREQ(names[0], "\\usb\\ARM0");
  DeviceHandle device = nullptr;
  EXPECT_EQ(programmer->openDevice(names[0], device), Status::Ok);
  EXPECT_EQ(device, nullptr);
}

}  // namespace
