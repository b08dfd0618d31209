// In-process focuser tests: the MAIN build's driver (its start-up, windows and module
// routines) on the offscreen platform, in an isolated user state, with message boxes
// answered by themselves and logged. With plugController() the simulator and a hub
// process run beside it, and the driver links to them as it would at night.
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

#include "focuser/build_variant.h"
#include "focuser/focuser_state.h"
#include "focuser/frm_hand_box.h"
#include "focuser/frm_setup.h"
#include "focuser/inicio.h"
#include "focuser/traffic.h"
#include "platform/registry.h"
#include "testing/hub/hub_process.h"
#include "testing/prompt_log.h"
#include "testing/sim_json.h"
#include "testing/sim_process.h"
#include "testing/testing.h"

namespace orvelix::focuser::test {

using namespace std::chrono_literals;

// Records what the driver writes to the call spy, every group shown.
class RecordedTraffic : public TrafficWindow {
 public:
  bool Shows(TrafficGroup) const override { return true; }
  void TrafficLine(const QString& text) override { lines.push_back("line " + text.toStdString()); }
  void TrafficStart(const QString& text) override { lines.push_back("start " + text.toStdString()); }
  void TrafficEnd(const QString& text) override { lines.push_back("end " + text.toStdString()); }
  void TrafficChar(const QString& text) override { lines.push_back("char " + text.toStdString()); }
  std::vector<std::string> lines;
};

class FocuserTest : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseFocuser(); }

  static std::string sectionKey() {
    return std::string("Software\\Brindell\\Orvelix\\") + ThisBuild().progId;
  }
  void store(const std::string& name, const std::string& value, const std::string& profile = "") {
    const std::string key = profile.empty() ? sectionKey() : sectionKey() + "\\" + profile;
    platform::Registry().setValue(platform::Hive::CurrentUser, key, name, value);
  }
  std::string stored(const std::string& name, const std::string& profile = "") {
    const std::string key = profile.empty() ? sectionKey() : sectionKey() + "\\" + profile;
    std::string value;
    platform::Registry().getValue(platform::Hive::CurrentUser, key, name, value);
    return value;
  }
  // A profile in the list with its points (each "temperature position").
  void storeProfiles(const std::vector<std::pair<std::string, std::vector<std::string>>>& profiles,
                     int selected) {
    store("TempCompProfiles", std::to_string(profiles.size()));
    for (std::size_t n = 0; n < profiles.size(); ++n) {
      const auto& [name, points] = profiles[n];
      store("TCP" + std::to_string(n + 1), name);
      store("TCPCount", std::to_string(points.size()), "TCP:" + name);
      for (std::size_t p = 0; p < points.size(); ++p)
        store("Point:" + std::to_string(p + 1), points[p], "TCP:" + name);
    }
    store("TCPSelected", std::to_string(selected));
  }

  // The simulator and a hub connected to it.
  void plugController(const std::vector<std::string>& simArgs = {"--time-scale", "20"}) {
    sim_ = std::make_unique<testing::SimProcess>(simArgs);
    ASSERT_TRUE(sim_->ok());
    hub_ = std::make_unique<testing::HubProcess>();
    ASSERT_TRUE(hub_->waitUntilConnected()) << hub_->otherOutput();
  }
  void startLinked() {
    ASSERT_TRUE(StartDriver());
    ASSERT_TRUE(waitFor([] { return focuser().linked; }));
  }

  // The driver's events run while waiting: its timer polls meanwhile.
  static bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 20s) {
    return QTest::qWaitFor(condition, static_cast<int>(timeout.count()));
  }

  // A control of a window by its name; fails the test when there is none.
  template <typename Control = QWidget>
  static Control* control(QWidget& window, const char* name) {
    auto* found = window.findChild<Control*>(QLatin1String(name));
    if (!found) ADD_FAILURE() << "no control " << name << " in " << window.objectName().toStdString();
    return found;
  }
  static void click(QWidget& window, const char* button) { control<QPushButton>(window, button)->click(); }

  // The hand box's "Configuration": the setup dialog filled from the settings, on which
  // `operate` acts while it shows; `operate` ends it with OK or Cancel.
  static void operateSetupDialog(const std::function<void(frmSetup&)>& operate) {
    QTimer::singleShot(0, [&operate] {
      frmSetup& dialog = *focuser().setupDialog;
      if (dialog.isVisible()) operate(dialog);
      else ADD_FAILURE() << "the setup dialog is not shown";
      if (dialog.isVisible()) dialog.reject();
    });
    click(*focuser().handBox, "cmdSetup");
  }

  std::string shown(const char* label) {
    auto* found = focuser().handBox->findChild<QLabel*>(QLatin1String(label));
    return found ? found->text().toStdString() : "<no " + std::string(label) + ">";
  }
  // The simulator's MAIN motor: "position", "target", "moving", "physical".
  std::string motor() {
    const std::string state = sim_->control("state");
    const std::size_t motors = state.find("\"motors\"");
    return motors == std::string::npos ? std::string() : state.substr(motors);
  }
  std::int64_t motorValue(const char* key) { return testing::jsonNumber(motor(), key).value_or(-1); }
  bool motorMoving() { return testing::jsonFlag(motor(), "moving").value_or(true); }

  testing::ScopedUserState state_;
  testing::ScopedPromptLog prompts_;
  std::unique_ptr<testing::SimProcess> sim_;
  std::unique_ptr<testing::HubProcess> hub_;
};

}  // namespace orvelix::focuser::test
