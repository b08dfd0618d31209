/*
 * Checks that the firmware version is asked of the controller once per open port and reused after
 * that, and that a failed ask leaves nothing cached.
 */
#include <string>
#include <vector>

#include "tkl/tests/commands_sim_fixture.h"

namespace {

using tkltest::WithSimulator;

class TheFirmwareVersion : public WithSimulator {};

TEST_F(TheFirmwareVersion, IsAskedOnceAndAskedAgainAfterTheHubClosedThePort) {
  control("set version 1204");
  EXPECT_EQ(SysGetFWVersion(), 1204);
  EXPECT_EQ(SysGetFWVersion(), 1204);
  EXPECT_EQ(frames(), std::vector<std::string>{"orvelix version"});

  // The controller's version changes, but the cached 1204 is returned and no frame goes out.
  control("set version 1300");
  clearFrames();
  EXPECT_EQ(SysGetFWVersion(), 1204);  // the cached value
  EXPECT_TRUE(frames().empty());

  // Closing and reopening drops the cache, so the next call asks again.
  ASSERT_EQ(TKLClose(), 0);
  ASSERT_EQ(TKLOpen(), 0);
  EXPECT_EQ(SysGetFWVersion(), 1300);
  EXPECT_EQ(frames(), std::vector<std::string>{"orvelix version"});
}

TEST_F(TheFirmwareVersion, IsNotCachedWhenTheReadFails) {
  const std::vector<std::string> refusals = {"error orvelix version 1", "echo-only orvelix version",
                                             "reply !orvelix version:error#"};
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal);
    control(refusal);
    EXPECT_EQ(SysGetFWVersion(), -1);
    control("error off");
    control("echo-only off");
  }
  // This returns the new version only because none of the refusals was cached.
  control("set version 1105");
  EXPECT_EQ(SysGetFWVersion(), 1105);
}

}  // namespace
