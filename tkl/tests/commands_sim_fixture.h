// Tests of the library against a running simulator: this test process plays the hub
// and opens the simulator's port itself.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/sim_json.h"
#include "testing/sim_process.h"
#include "testing/testing.h"
#include "tkl/tkl.h"

namespace tkltest {

class WithSimulator : public ::testing::Test {
 protected:
  explicit WithSimulator(std::vector<std::string> simArgs = {}) : sim_(simArgs) {}

  void SetUp() override {
    ASSERT_TRUE(sim_.ok());
    ASSERT_EQ(TKLOpen(), 0);
    clearFrames();
  }
  void TearDown() override { TKLClose(); }

  std::string control(const std::string& line) { return sim_.control(line); }
  void clearFrames() { control("frames clear"); }
  // The command frames the simulator received since the last clear.
  std::vector<std::string> frames() {
    return orvelix::testing::jsonStringArray(control("frames"), "frames");
  }

  orvelix::testing::ScopedUserState state_;
  orvelix::testing::SimProcess sim_;
};

}  // namespace tkltest
