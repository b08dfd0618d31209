// In-process filter wheel tests: the driver's own start-up, logic and windows on the
// offscreen platform, in an isolated user state, with message boxes answered by
// themselves and logged; the simulator and the hub run as real processes beside it.
#pragma once
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "filterwheel/filter_wheel_state.h"
#include "filterwheel/frm_hand_box.h"
#include "filterwheel/inicio.h"
#include "platform/registry.h"
#include "testing/hub/hub_process.h"
#include "testing/prompt_log.h"
#include "testing/sim_process.h"
#include "testing/sim_wheel.h"
#include "testing/testing.h"

namespace orvelix::filterwheel::test {

using namespace std::chrono_literals;
using orvelix::testing::SimMotor;
using orvelix::testing::SimWheel;

class FilterWheelTest : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseFilterWheel(); }

  std::string section() const { return std::string("Software\\Brindell\\Orvelix\\") + wheel().build->progId; }
  void setSetting(const std::string& name, const std::string& value) {
    orvelix::platform::Registry().setValue(orvelix::platform::Hive::CurrentUser, section(), name, value);
  }
  std::string setting(const std::string& name) {
    std::string value;
    orvelix::platform::Registry().getValue(orvelix::platform::Hive::CurrentUser, section(), name, value);
    return value;
  }
  // Slot i + 1 taught at `positions[i]`; -1 leaves it untaught.
  void teach(const std::vector<int>& positions) {
    for (std::size_t i = 0; i < positions.size(); ++i) setSetting("SlotPos" + std::to_string(i), std::to_string(positions[i]));
  }

  // The simulator and the hub that owns its port, connected.
  void plugController(const std::vector<std::string>& args = {"--time-scale", "20"}) {
    sim_ = std::make_unique<orvelix::testing::SimProcess>(args);
    ASSERT_TRUE(sim_->ok());
    hub_ = std::make_unique<orvelix::testing::HubProcess>();
    ASSERT_TRUE(hub_->waitUntilConnected()) << hub_->otherOutput();
  }

  // The driver started by hand, linked.
  void startDriver(const PortBuild& build = kMainBuild) {
    wheel().build = &build;
    ASSERT_TRUE(StartDriver());
    ASSERT_TRUE(waitFor([] { return wheel().linked; }));
  }

  // The driver's events run while waiting: its timer ticks meanwhile.
  static bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 20s) {
    return QTest::qWaitFor(condition, static_cast<int>(timeout.count()));
  }
  // Waits until the slot move has ended and the motor stands still.
  bool waitUntilSettled(int port = 0) {
    return waitFor([&] { return !wheel().slotMotion && !wheel().moving && !motor(port).moving; });
  }

  frmHandBox& handBox() { return *wheel().handBox; }
  std::string shown(const char* label) {
    QLabel* found = handBox().findChild<QLabel*>(QLatin1String(label));
    return found ? found->text().toStdString() : "<no " + std::string(label) + ">";
  }
  QPushButton* slotButton(int index) {
    return handBox().findChild<QPushButton*>(QStringLiteral("cmd_GotoPos(%1)").arg(index));
  }

  SimMotor motor(int port = 0) { return orvelix::testing::simMotor(*sim_, port).value_or(SimMotor{}); }
  // The frames the simulator received since the last call that move a motor or set its
  // position or speed.
  std::vector<std::string> motorCommands() {
    std::vector<std::string> commands;
    for (std::string& frame : sim_->frames(true)) {
      if (frame.rfind("step goto", 0) == 0 || frame.rfind("step setpos", 0) == 0 || frame.rfind("step speed", 0) == 0)
        commands.push_back(std::move(frame));
    }
    return commands;
  }

  orvelix::testing::ScopedUserState state_;
  orvelix::testing::ScopedPromptLog prompts_;
  std::unique_ptr<orvelix::testing::SimProcess> sim_;
  std::unique_ptr<orvelix::testing::HubProcess> hub_;
};

}  // namespace orvelix::filterwheel::test
