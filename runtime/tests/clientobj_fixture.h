// A private bus with the example driver program installed on it (its activation file
// written, as an installation would), in an isolated user state. The example's events
// (created, released, modal-open, ...) are read back from its event file.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/clientobj/activation.h"
#include "testing/private_bus.h"
#include "testing/testing.h"

namespace orvelix::clientobj {

inline constexpr const char* kExampleProgId = "OrvelixExample.Example";

class ExampleOnABus : public ::testing::Test {
 protected:
  // Environment that the started programs should see goes in before the bus starts.
  void SetUp() override { startBus(); }
  void TearDown() override { unsetenv("EXAMPLE_FAIL_STARTUP"); }

  void startBus() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("EXAMPLE_EVENTS", eventsPath().c_str(), 1);
    setenv("EXAMPLE_DIALOG_CLOSE", (state_.root() + "/close-dialog").c_str(), 1);
    std::string why;
    ASSERT_TRUE(writeActivationFile(kExampleProgId, examplePath(), why)) << why;
    bus_ = std::make_unique<testing::PrivateBus>();
    ASSERT_TRUE(bus_->ok());
  }

  static std::string examplePath() { return testing::testBinPath("clientobj_example"); }
  std::string eventsPath() const { return state_.root() + "/events"; }
  void closeDialog() const { std::ofstream(state_.root() + "/close-dialog") << "ok\n"; }

  std::vector<std::string> events() const {
    std::ifstream in(eventsPath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool sawEvent(const std::string& event) const {
    for (const auto& line : events()) {
      if (line == event) return true;
    }
    return false;
  }
  // Position of the first event that starts with `prefix`, -1 when there is none.
  int indexOfEvent(const std::string& prefix) const {
    auto lines = events();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    }
    return -1;
  }

  testing::ScopedUserState state_;
  std::unique_ptr<testing::PrivateBus> bus_;
};

}  // namespace orvelix::clientobj
