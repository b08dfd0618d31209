// Input no real host sends, on the command line, the control socket and the boot
// assistant's port: refused or bounded, never a crash or an answer without end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/tests/pty_client.h"
#include "sim/tests/sim_checks.h"
#include "testing/sim_json.h"
#include "testing/sim_process.h"

using namespace orvelix::testing;
using namespace std::chrono_literals;

namespace {

TEST(ABaudRate, BeyondTheLineIsRefusedWithAReasonAndTheSimulatorGoesOn) {
  ScopedUserState state;
  for (const char* baud : {"10000001", "-1"}) {
    ChildProcess sim({binPath("orvelix-sim"), "--baud", baud});
    EXPECT_EQ(sim.wait(), 2) << "--baud " << baud;
  }

  SimProcess sim;
  ASSERT_TRUE(sim.ok());
  PtyClient host(sim.devicePath());
  struct Case {
    const char* control;
    bool accepted;
  };
  const Case cases[] = {
      {"baud 20000000", false}, {"baud 99999999999", false}, {"baud -1", false},
      {"baud 10000000", true},  {"baud 0", true},
  };
  for (const auto& c : cases) {
    const std::string answer = sim.control(c.control);
    EXPECT_EQ(answer.find(R"({"ok":true)") == 0, c.accepted) << c.control << ": " << answer;
    if (!c.accepted) {
      EXPECT_NE(answer.find("10000000"), std::string::npos) << "says the range: " << answer;
    }
    EXPECT_EQ(host.ask("orvelix echo"), "!orvelix echo:ok#") << "after " << c.control;
  }
}

TEST(TheBootAssistant, ReadsNoFurtherThanTheMemoryItModels) {
  ScopedUserState state;
  SimProcess sim({"--restart-gap", "100"});
  ASSERT_TRUE(sim.ok());
  {
    PtyClient controller(sim.devicePath());
    ASSERT_EQ(controller.ask("orvelix samba 1"), "!orvelix samba 1:0#");
  }
  PtyClient port(jsonString(sim.waitForMode("samba"), "pty").value_or(""));
  ASSERT_TRUE(port.ok());
  ASSERT_TRUE(port.send("N#"));
  ASSERT_EQ(port.readBytes(2), "\n\r");

  constexpr size_t kFlash = 1024 * 256;
  struct Case {
    const char* read;
    std::string answer;
  };
  const Case cases[] = {
      {"R100000,FFFFFFFF#", std::string(kFlash, '\xFF')},  // a count of 4 GiB: the whole flash
      {"R13FF00,1000#", std::string(256, '\xFF')},          // the last page, then the end of flash
      {"R20FFF0,100#", std::string(16, '\0')},              // the last bytes of SRAM
      {"R0,10#", ""},                                       // nothing modelled there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read);
    // The version after it shows where the answer ended.
    ASSERT_TRUE(port.send(std::string(c.read) + "V#"));
    const std::string got = port.readBytes(c.answer.size() + 4, 20s);
    EXPECT_EQ(got.size(), c.answer.size() + 4);
    EXPECT_TRUE(got.compare(0, c.answer.size(), c.answer) == 0) << "the bytes read";
    EXPECT_EQ(got.substr(c.answer.size()), "v1.4");
    port.drain(100ms);
  }
}

}  // namespace
