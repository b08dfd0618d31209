// The hub as a real process against the simulator: it connects, probes the link, notices
// an unplug and reconnects on its own, shows the drivers on its ports, survives being
// killed, and ends through its shutdown on SIGTERM.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/shared_record.h"
#include "testing/hub/hub_process.h"
#include "testing/prompt_log.h"
#include "testing/sim_process.h"
#include "testing/testing.h"

namespace orvelix::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The shared record of the test's user state as it is now. (The library in this
// process would keep the record of the first test it ran in.)
platform::TklShared sharedRecord() {
  const auto mapping = platform::SharedRecordMapping::open();
  return mapping ? mapping->record() : platform::initialSharedImage().record;
}

class AHub : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sim_.ok()); }

  ScopedUserState state_;
  ScopedPromptLog prompts_;
  SimProcess sim_;
};

TEST_F(AHub, ConnectsAndProbesTheControllerWithAnEchoEveryTick) {
  HubProcess hub;
  ASSERT_TRUE(hub.waitUntilConnected()) << hub.otherOutput();
  EXPECT_TRUE(hub.waitForShown("txtHwVer", "Orvelix"));
  EXPECT_TRUE(hub.waitForShown("txtFwVer", "1.0.5"));
  EXPECT_TRUE(hub.waitForShown("txtMain", "Empty"));

  sim_.frames(true);
  const auto begin = Clock::now();
  std::vector<std::string> frames;
  ASSERT_TRUE(waitUntil([&] { return (frames = sim_.frames()).size() >= 12; }, 30s));
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  // While idle, the supervision sends nothing but its echo.
  for (const std::string& frame : frames) EXPECT_EQ(frame, "orvelix echo");
  std::printf("%zu echoes in %.2f s: one every %.0f ms\n", frames.size(), seconds, seconds * 1000 / frames.size());
  EXPECT_TRUE(prompts_.entries().empty());
}

TEST_F(AHub, ShowsTheUnpluggedControllerAndReconnectsByItselfWhenItIsBack) {
  HubProcess hub;
  ASSERT_TRUE(hub.waitUntilConnected()) << hub.otherOutput();
  ASSERT_NE(sim_.control("unplug").find("\"ok\":true"), std::string::npos);
  EXPECT_TRUE(hub.waitForShown("ConectadoText", "NOT CONNECTED"));
  EXPECT_EQ(sharedRecord().commUp, 0);

  const auto replugged = Clock::now();
  ASSERT_NE(sim_.control("replug").find("\"ok\":true"), std::string::npos);
  ASSERT_TRUE(hub.waitForShown("ConectadoText", "CONNECTED"));
  std::printf("reconnected %.0f ms after the replug\n",
              std::chrono::duration<double, std::milli>(Clock::now() - replugged).count());
  EXPECT_EQ(sharedRecord().commUp, 1);
  EXPECT_TRUE(prompts_.entries().empty());
}

TEST_F(AHub, ShowsTheFocuserThatHoldsTheMainPort) {
  HubProcess hub;
  ASSERT_TRUE(hub.waitUntilConnected()) << hub.otherOutput();
  const std::string letGo = state_.root() + "/let-go";
  ChildProcess focuser({testBinPath("tkl-actor"), "subopen", "0", "1", "await", letGo, "subclose"}, true);
  std::string line;
  ASSERT_TRUE(focuser.readLine(line));  // ready
  ASSERT_TRUE(focuser.readLine(line));
  ASSERT_EQ(line, "subopen 0");
  EXPECT_TRUE(hub.waitForShown("txtMain", "Focuser"));
  EXPECT_EQ(hub.shown("txtExp"), "Empty");

  std::ofstream{letGo};
  EXPECT_EQ(focuser.wait(), 0);
  EXPECT_TRUE(hub.waitForShown("txtMain", "Empty"));
}

TEST_F(AHub, KilledOutrightLeavesNothingThatStopsTheNextHub) {
  {
    HubProcess first;
    ASSERT_TRUE(first.waitUntilConnected()) << first.otherOutput();
    first.kill();
  }
  HubProcess second;
  EXPECT_TRUE(second.waitUntilConnected()) << second.otherOutput();
  EXPECT_EQ(sharedRecord().mainPresent, 1);
  EXPECT_EQ(second.stop(), 0);
}

TEST_F(AHub, WhileAnotherRunsASecondEndsAtOnceWithoutAWord) {
  HubProcess first;
  ASSERT_TRUE(first.waitUntilConnected()) << first.otherOutput();
  ScopedEnv offscreen("QT_QPA_PLATFORM", "offscreen");
  ChildProcess second({binPath("orvelix")});
  EXPECT_EQ(second.wait(), 0);
  EXPECT_TRUE(prompts_.entries().empty());
  sim_.frames(true);
  EXPECT_TRUE(waitUntil([&] { return sim_.frames().size() >= 2; }));  // the first still supervises
  EXPECT_EQ(sharedRecord().ownerPid, first.pid());
}

TEST_F(AHub, OnSigtermStoresItsLanguageClosesThePortAndWithdraws) {
  HubProcess hub;
  ASSERT_TRUE(hub.waitUntilConnected()) << hub.otherOutput();
  // This process keeps the shared record alive to read what the hub left in it.
  const auto record = platform::SharedRecordMapping::open();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(platform::loadWord(record->record().mainPresent), 1);

  EXPECT_EQ(hub.stop(), 0);
  EXPECT_EQ(platform::loadWord(record->record().mainPresent), 0);
  EXPECT_EQ(platform::loadWord(record->record().commUp), 0);
  std::string language;
  EXPECT_EQ(platform::Registry().getValue(platform::Hive::CurrentUser, "Software\\Brindell\\Orvelix\\Orvelix",
                                          "Language", language),
            platform::RegStatus::Ok);
  EXPECT_EQ(language, "9");
}

// Started where no display is reachable (by the session bus on a headless computer, by
// a start-up list before the desktop), the hub runs offscreen instead of aborting.
TEST_F(AHub, WithoutADisplayRunsOffscreen) {
  std::vector<std::unique_ptr<ScopedEnv>> noDisplay;
  for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    noDisplay.push_back(std::make_unique<ScopedEnv>(variable, std::nullopt));
  ChildProcess hub({binPath("orvelix")});
  EXPECT_TRUE(waitUntil([] { return sharedRecord().commUp == 1; }, 20s));
  hub.signal(SIGTERM);
  EXPECT_EQ(hub.wait(), 0);
}

// Started without $XDG_RUNTIME_DIR (a console login, a cron job), the hub keeps its shared
// record in a private folder of the user's own, and so do the libraries it runs on: Qt
// would otherwise make a folder of its own in /tmp.
TEST_F(AHub, WithoutARuntimeFolderNamedKeepsItsFilesInAPrivateFolderOfTheUsers) {
  ScopedEnv noRuntimeFolder("XDG_RUNTIME_DIR", std::nullopt);
  const std::string folder = platform::runtimeDir();
  ASSERT_FALSE(folder.empty());
  ChildProcess hub({binPath("orvelix")}, /*captureStdout=*/true, /*pipeStdin=*/false, /*withStderr=*/true);
  const auto connected = [&] {
    const auto mapping = platform::SharedRecordMapping::open(folder + "/orvelix/tklshared");
    return mapping && mapping->record().commUp == 1;
  };
  EXPECT_TRUE(waitUntil(connected, 20s));
  hub.signal(SIGTERM);
  std::string output;
  for (std::string line; hub.readLine(line);) output += line + "\n";
  EXPECT_EQ(hub.wait(), 0);
  EXPECT_EQ(output.find("XDG_RUNTIME_DIR"), std::string::npos) << output;
}

}  // namespace
}  // namespace orvelix::testing
