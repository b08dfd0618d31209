// In-process hub tests: the hub's own start-up and windows on the offscreen platform,
// in an isolated user state, with message boxes answered by themselves and logged.
#pragma once
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "hub/frm_hand_box.h"
#include "hub/hub_settings.h"
#include "hub/hub_state.h"
#include "hub/inicio.h"
#include "platform/registry.h"
#include "testing/prompt_log.h"
#include "testing/sim_process.h"
#include "testing/testing.h"

namespace orvelix::hub::test {

using namespace std::chrono_literals;

class HubTest : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseHub(); }

  void setSetting(const std::string& name, const std::string& value) {
    orvelix::platform::Registry().setValue(orvelix::platform::Hive::CurrentUser,
                                           std::string("Software\\Brindell\\Orvelix\\") + kHubSection, name, value);
  }
  std::string setting(const std::string& name) {
    std::string value;
    orvelix::platform::Registry().getValue(orvelix::platform::Hive::CurrentUser,
                                           std::string("Software\\Brindell\\Orvelix\\") + kHubSection, name, value);
    return value;
  }

  // Starts the simulator; the hub finds it as the controller's port.
  void plugController(const std::vector<std::string>& args = {}) {
    sim_ = std::make_unique<orvelix::testing::SimProcess>(args);
    ASSERT_TRUE(sim_->ok());
  }

  // The hub's events run while waiting: its timer supervises meanwhile.
  static bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 20s) {
    return QTest::qWaitFor(condition, static_cast<int>(timeout.count()));
  }

  void startConnected() {
    ASSERT_EQ(StartHub(), StartOutcome::Running);
    ASSERT_TRUE(waitFor([this] { return shown("ConectadoText") == "CONNECTED"; }));
  }

  frmHandBox& window() { return *hub().handBox; }
  std::string shown(const char* label) {
    QLabel* found = window().findChild<QLabel*>(QLatin1String(label));
    return found ? found->text().toStdString() : "<no " + std::string(label) + ">";
  }
  QPushButton* button(const char* name) { return window().findChild<QPushButton*>(QLatin1String(name)); }

  // The frames the simulator received since the last call, without the hub's echoes.
  std::vector<std::string> commandsSent() {
    std::vector<std::string> commands;
    for (std::string& frame : sim_->frames(true)) {
      if (frame != "orvelix echo") commands.push_back(std::move(frame));
    }
    return commands;
  }

  orvelix::testing::ScopedUserState state_;
  orvelix::testing::ScopedPromptLog prompts_;
  std::unique_ptr<orvelix::testing::SimProcess> sim_;
};

}  // namespace orvelix::hub::test
