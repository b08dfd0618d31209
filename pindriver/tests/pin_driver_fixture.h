// In-process tests of the pin-by-pin driver: its start-up, tick and windows on the
// offscreen platform, in an isolated user state, with message boxes answered by
// themselves and logged. The tests drive the ticks themselves (the window's timer is
// stopped), so that each tick is a step they can see.
#pragma once
#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/control_helpers.h"
#include "pindriver/frm_hand_box.h"
#include "pindriver/inicio.h"
#include "pindriver/led_shape.h"
#include "pindriver/pin_driver_state.h"
#include "platform/registry.h"
#include "testing/hub/hub_process.h"
#include "testing/prompt_log.h"
#include "testing/sim_process.h"
#include "testing/testing.h"

namespace orvelix::pindriver::test {

using namespace std::chrono_literals;

inline const std::string kSettingsKey = "Software\\Brindell\\Orvelix\\";

class PinDriverTest : public ::testing::Test {
 protected:
  void TearDown() override { ReleasePinDriver(); }

  static void store(const std::string& section, const std::string& name, const std::string& value) {
    platform::Registry().setValue(platform::Hive::CurrentUser, kSettingsKey + section, name, value);
  }
  static std::string stored(const std::string& section, const std::string& name) {
    std::string value;
    if (platform::Registry().getValue(platform::Hive::CurrentUser, kSettingsKey + section, name, value) !=
        platform::RegStatus::Ok)
      return "<missing>";
    return value;
  }
  static void store(const std::string& name, const std::string& value) { store("OrvelixTapperly", name, value); }
  static std::string stored(const std::string& name) { return stored("OrvelixTapperly", name); }

  void start() {
    ASSERT_EQ(StartPinDriver(kMainPortSetting), StartOutcome::Running);
    window().timer()->stop();
  }

  static frmHandBox& window() { return *pinDriver().handBox; }
  static std::string shown(const QString& label) {
    auto* found = window().findChild<QLabel*>(label);
    return found ? found->text().toStdString() : "<no " + label.toStdString() + ">";
  }
  static QRadioButton* option(int index) {
    return window().findChild<QRadioButton*>(common::controlArrayName("rdOperMode", index));
  }
  static QColor led(int pin) {
    return window().findChild<LedShape*>(common::controlArrayName("LedStatus", pin))->fill();
  }
  static std::string onOff(int pin) { return shown(common::controlArrayName("txtOnOff", pin)); }

  testing::ScopedUserState state_;
  testing::ScopedPromptLog prompts_;
};

// The simulator and the hub as real processes; the driver in this process borrows the
// hub's port. The hub's calibration gives the library's readings as the raw readings
// themselves, so the simulator's sensors are set in tenths of a degree.
class LinkedPinDriverTest : public PinDriverTest {
 protected:
  void SetUp() override {
    for (const char* sensor : {"Int", "Ext"}) {
      store("Orvelix", std::string(sensor) + "TempSenC1", "0");
      store("Orvelix", std::string(sensor) + "TempSenC2", "0");
      store("Orvelix", std::string(sensor) + "TempSenF", "1");
    }
    sim_ = std::make_unique<testing::SimProcess>(std::vector<std::string>{
        "--temp-int", "200", "--temp-ext", "200",
        // Long enough to see the driver unlinked before the hub has the port back.
        "--restart-gap", "3000"});
    ASSERT_TRUE(sim_->ok());
    hub_ = std::make_unique<testing::HubProcess>();
    ASSERT_TRUE(hub_->waitUntilConnected()) << hub_->otherOutput();
  }

  void setTemperatures(int internalTenths, int externalTenths) {
    ASSERT_NE(sim_->control("set temp 0 " + std::to_string(internalTenths)).find("\"ok\":true"), std::string::npos);
    ASSERT_NE(sim_->control("set temp 1 " + std::to_string(externalTenths)).find("\"ok\":true"), std::string::npos);
  }
  // The library averages 16 readings of each sensor: after 16 ticks only the new
  // temperatures count.
  static void ticksUntilSettled() {
    for (int i = 0; i < 16; ++i) TimerTick();
  }
  // The pin commands the controller received since the last call.
  std::vector<std::string> pinCommands() {
    std::vector<std::string> commands;
    for (std::string& frame : sim_->frames(true)) {
      if (frame.rfind("write dig", 0) == 0) commands.push_back(std::move(frame));
    }
    return commands;
  }
  std::vector<int> mainPins() {
    std::vector<int> pins = sim_->pins(0);
    pins.resize(kPins);
    return pins;
  }

  std::unique_ptr<testing::SimProcess> sim_;
  std::unique_ptr<testing::HubProcess> hub_;
};

}  // namespace orvelix::pindriver::test
