// The pin-by-pin drivers as real processes: tapperly started by the bus for its clients
// and soltrane started by hand, with the simulator and the hub; clients call them with
// clientobj::Client and orvelix-call. What counts is what reached the controller.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <memory>

#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_record.h"
#include "runtime/clientobj/activation.h"
#include "runtime/clientobj/client.h"
#include "testing/hub/hub_process.h"
#include "testing/private_bus.h"
#include "testing/prompt_log.h"
#include "testing/sim_process.h"
#include "testing/testing.h"

namespace orvelix::testing {
namespace {

using namespace std::chrono_literals;
using clientobj::Client;
using clientobj::ClientError;
using clientobj::ClientObject;
using Pins = std::vector<int>;

// SetUp writes activation files for both ids. The bus starts tapperly for clients; soltrane is
// started by hand, and orvelix-call addresses it by kSoltrane.
constexpr const char* kTapperly = "OrvelixTapperly.Tapperly";
constexpr const char* kSoltrane = "OrvelixEXPTapperly.Tapperly";

// Falls back to platform::initialSharedImage() when the mapping cannot be opened, so a poll still
// has an image to test.
platform::SharedImage sharedImage() {
  const auto mapping = platform::SharedRecordMapping::open();
  return mapping ? *mapping->image() : platform::initialSharedImage();
}

// The status of getValue is not checked. `value` starts empty, so a missing setting reads as "".
std::string setting(const std::string& section, const std::string& name) {
  std::string value;
  platform::Registry().getValue(platform::Hive::CurrentUser, "Software\\Brindell\\Orvelix\\" + section, name, value);
  return value;
}

// Pads or cuts the simulator's pins to five entries. Port 0's outputs are entries 0..3 and any
// other port's are entries 1..4: {a,b,c,d,e} gives {a,b,c,d} for port 0 and {b,c,d,e} for port 1.
Pins outputs(SimProcess& sim, int port) {
  Pins pins = sim.pins(port);
  pins.resize(5);
  return port == 0 ? Pins(pins.begin(), pins.begin() + 4) : Pins(pins.begin() + 1, pins.end());
}

// rfind at position 0 is a starts-with test. Frames keep their order, so tests can compare the
// exact sequence of writes.
std::vector<std::string> commandsFor(SimProcess& sim, const std::string& prefix) {
  std::vector<std::string> commands;
  for (std::string& frame : sim.frames()) {
    if (frame.rfind(prefix, 0) == 0) commands.push_back(std::move(frame));
  }
  return commands;
}

// std::get throws std::bad_variant_access if the property comes back as another type. A failed
// call raises ClientError, which errorCodeOf catches.
bool pinOn(ClientObject& driver, std::int16_t pin) { return std::get<bool>(driver.get("PinOn", {pin})); }
bool link(ClientObject& driver) { return std::get<bool>(driver.get("Link")); }

// The code of the error a call raised; 0 when it raised none.
template <typename Call>
std::uint32_t errorCodeOf(Call call) {
  // Only ClientError is caught; any other exception passes through to the test.
  try {
    call();
  } catch (const ClientError& error) {
    return error.code();
  }
  return 0;
}

// Ends a process that no test object owns (the hub a driver started) by its pid.
struct EndedAtExit {
  pid_t pid;
  ~EndedAtExit() {
    // With a pid of 0 or below, kill would signal a process group or every process, so nothing is
    // sent.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    // Gives the hub up to 20 s to exit on SIGTERM before killing it outright.
    if (!waitUntil([this] { return !platform::pidAlive(pid); }, 20s)) ::kill(pid, SIGKILL);
  }
};

class APinDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    for (const auto& [progId, program] : {std::pair{kTapperly, "tapperly"}, std::pair{kSoltrane, "soltrane"}})
      ASSERT_TRUE(clientobj::writeActivationFile(progId, binPath(program), why)) << why;
    // The bus is created only after both activation files exist, so it can start tapperly for the
    // first CreateObject.
    bus_ = std::make_unique<PrivateBus>();
    ASSERT_TRUE(bus_->ok());
  }

  ScopedUserState state_;
  ScopedPromptLog prompts_;
  // Qt's offscreen platform lets the started programs run without a display.
  ScopedEnv offscreen_{"QT_QPA_PLATFORM", "offscreen"};
  std::unique_ptr<PrivateBus> bus_;
};

TEST_F(APinDriver, StartsTheHubAndSwitchesItsPinsAsTheExternalSensorWarmsAndCools) {
  SimProcess sim;
  ASSERT_TRUE(sim.ok());
  Client client;
  // No hub runs yet, so creating the object makes the bus start tapperly, which in turn starts the
  // hub.
  ClientObject tapperly = client.CreateObject(kTapperly);
  // No hub ran: the driver started one, and links at a tick once the hub has the port.
  ASSERT_TRUE(waitUntil([&] { return sharedImage().trailer.hubPid > 0; }));
  // Nothing else owns the hub the driver started, so this ends it when the test leaves scope.
  EndedAtExit hub{sharedImage().trailer.hubPid};
  ASSERT_TRUE(waitUntil([&] { return link(tapperly); }, 20s));
  const platform::SharedImage shared = sharedImage();
  const pid_t driver = shared.record.portPid[0];
  ASSERT_GT(driver, 0);

  // The raw reading of the external sensor that the hub's calibration turns into `celsius`.
  const double c1 = shared.record.extSensorC1, c2 = shared.record.extSensorC2, f = shared.record.extSensorF;
  auto externalAt = [&](int celsius) {
    // Inverts the calibration and rounds half away from zero. With c1 = 100, c2 = 5 and f = 2,
    // celsius 120 gives 100 + 1205 / 2 = 702.5, and the reading becomes 703.
    const long raw = std::lround(c1 + (celsius * 10 + c2) / f);
    // Success is judged only by the reply containing "ok":true.
    return sim.control("set temp 1 " + std::to_string(raw)).find("\"ok\":true") != std::string::npos;
  };

  // 20 ºC inside and out (the simulator's start): the four pins in Auto are off.
  ASSERT_TRUE(waitUntil([&] { return commandsFor(sim, "write dig 0 ").size() == 4; }, 10s));
  EXPECT_EQ(outputs(sim, 0), (Pins{0, 0, 0, 0}));
  EXPECT_FALSE(pinOn(tapperly, 1));

  // Once the reading rises, all four Auto pins go on. PinOn numbers them 1..4, so pin 4 is the
  // last output.
  ASSERT_TRUE(externalAt(120));
  EXPECT_TRUE(waitUntil([&] { return outputs(sim, 0) == Pins{1, 1, 1, 1}; }, 20s));
  EXPECT_TRUE(pinOn(tapperly, 4));

  ASSERT_TRUE(externalAt(-80));
  EXPECT_TRUE(waitUntil([&] { return outputs(sim, 0) == Pins{0, 0, 0, 0}; }, 20s));
  EXPECT_FALSE(pinOn(tapperly, 4));
  // Controller pin 3 is written three times (start, warming, cooling), so no write repeats while
  // the temperature stays on one side.
  EXPECT_EQ(commandsFor(sim, "write dig 0 3 "),
            (std::vector<std::string>{"write dig 0 3 0", "write dig 0 3 1", "write dig 0 3 0"}))
      << "each crossing switches once";

  tapperly.Release();
  EXPECT_TRUE(waitUntil([&] { return !platform::pidAlive(driver); }, 20s)) << "its last client ends it";
  EXPECT_EQ(sharedImage().record.portUser[0], 0);
  EXPECT_TRUE(prompts_.entries().empty());
}

// The hub runs without the simulator, so it never has a controller to link to.
TEST_F(APinDriver, RefusesItsPinsAndTheLinkWhileTheHubHasNoController) {
  HubProcess hub;
  ASSERT_TRUE(waitUntil([&] { return sharedImage().trailer.hubPid == hub.pid(); }));
  Client client;
  ClientObject tapperly = client.CreateObject(kTapperly);
  EXPECT_FALSE(link(tapperly));
  // Pin 9 lies outside 1..4 yet still fails with the not-connected code, so the link is checked
  // before the pin number.
  for (const std::int16_t pin : {3, 9}) {
    SCOPED_TRACE(pin);
    try {
      tapperly.put("PinOn", {pin}, true);
      ADD_FAILURE() << "PinOn was set without a link";
    } catch (const ClientError& error) {
      EXPECT_EQ(error.code(), 0x80040402u);
      EXPECT_EQ(error.source(), "Orvelix Tapperly");
      EXPECT_EQ(error.description(), "Not connected!");
    }
    EXPECT_EQ(errorCodeOf([&] { pinOn(tapperly, pin); }), 0x80040402u);
  }
  try {
    tapperly.put("Link", true);
    ADD_FAILURE() << "linked without a controller";
  } catch (const ClientError& error) {
    EXPECT_EQ(error.code(), 0x80040402u);
    EXPECT_EQ(error.source(), "OrvelixTapperlyg");
    EXPECT_EQ(error.description(), "Not connected!");
  }
}

// Both objects come from one client and share one driver process, whose pid is read from port 0's
// slot.
TEST_F(APinDriver, LetsTheLinkGoOnlyForItsOnlyClientAndEndsWithItsLastObject) {
  SimProcess sim;
  ASSERT_TRUE(sim.ok());
  HubProcess hub;
  ASSERT_TRUE(hub.waitUntilConnected()) << hub.otherOutput();
  Client client;
  ClientObject first = client.CreateObject(kTapperly);
  ClientObject second = client.CreateObject(kTapperly);
  EXPECT_TRUE(link(first)) << "linked at start";
  const pid_t driver = sharedImage().record.portPid[0];
  ASSERT_GT(driver, 0);

  // 0, 5, -1 and 32767 all lie outside 1..4. Reading and writing them both fail with 0x800A0009.
  for (const std::int16_t pin : {0, 5, -1, 32767}) {
    SCOPED_TRACE(pin);
    EXPECT_EQ(errorCodeOf([&] { pinOn(first, pin); }), 0x800A0009u);
    EXPECT_EQ(errorCodeOf([&] { first.put("PinOn", {pin}, true); }), 0x800A0009u);
  }
  // A pin set through the second object shows through the first. Entry 1 of port 0 is pin 2.
  second.put("PinOn", {std::int16_t{2}}, true);
  ASSERT_TRUE(waitUntil([&] { return outputs(sim, 0)[1] == 1; }));
  EXPECT_TRUE(pinOn(first, 2));

  // While two objects are alive, dropping the link does not take effect.
  first.put("Link", false);
  EXPECT_TRUE(link(first)) << "another client still holds an object";
  second.Release();
  // Clears the recorded frames so the wait below can only match a write sent after the link is
  // dropped.
  sim.frames(true);
  first.put("Link", false);
  // The next tick links again and sends the decided pin states once more.
  EXPECT_TRUE(waitUntil([&] { return !commandsFor(sim, "write dig 0 1 1").empty(); }));
  EXPECT_TRUE(link(first));

  first.Release();
  EXPECT_TRUE(waitUntil([&] { return !platform::pidAlive(driver); }, 20s));
  EXPECT_TRUE(hub.waitForShown("txtMain", "Empty"));
  // Only the pin the client switched changed, and it was kept when the program ended.
  for (const auto& [name, value] : {std::pair{"OperatingMode0", "2"}, std::pair{"OperatingMode1", "0"},
                                    std::pair{"OperatingMode2", "2"}, std::pair{"OperatingMode3", "2"}})
    EXPECT_EQ(setting("OrvelixTapperly", name), value) << name;
}

TEST_F(APinDriver, StartedByHandServesTheExpPortsPinsOneUpAndKeepsItsLink) {
  SimProcess sim;
  ASSERT_TRUE(sim.ok());
  HubProcess hub;
  ASSERT_TRUE(hub.waitUntilConnected()) << hub.otherOutput();
  // Started directly rather than by the bus; the hub shows it in txtExp once it has attached.
  ChildProcess soltrane({binPath("soltrane")});
  ASSERT_TRUE(hub.waitForShown("txtExp", "Tapperly"));

  // Run with a single put, orvelix-call prints "ok" and exits 0.
  ChildProcess put({binPath("orvelix-call"), kSoltrane, "put", "PinOn", "2", "True"}, true);
  std::string line;
  ASSERT_TRUE(put.readLine(line));
  EXPECT_EQ(line, "ok");
  EXPECT_EQ(put.wait(), 0);
  // The EXP port numbers its outputs 1..4: pin 2 is output 2.
  EXPECT_TRUE(waitUntil([&] { return outputs(sim, 1) == Pins{0, 1, 0, 0}; }));
  EXPECT_EQ(commandsFor(sim, "write dig 1 2 "), std::vector<std::string>{"write dig 1 2 1"});

  ChildProcess script({binPath("orvelix-call"), kSoltrane}, true, true);
  // Each stdin line gets one reply line. The link stays True after "put Link False", and pin 5
  // lies outside 1..4.
  ASSERT_TRUE(script.writeStdin("get PinOn 2\nput Link False\nget Link\nget PinOn 5\n"));
  script.closeStdin();
  for (const char* expected :
       {"True", "ok", "True", "error 0x800A0009 OrvelixEXPTapperly.Tapperly: Subscript out of range"}) {
    ASSERT_TRUE(script.readLine(line));
    EXPECT_EQ(line, expected);
  }
  // The session included a failed command, and the expected exit status is 1.
  EXPECT_EQ(script.wait(), 1);

  EXPECT_TRUE(platform::pidAlive(soltrane.pid())) << "started by hand, it outlives its clients";
  // Ended by SIGTERM, it exits 0, the hub shows the EXP slot as Empty, and pin 2's mode is saved
  // under soltrane's own section.
  soltrane.signal(SIGTERM);
  EXPECT_EQ(soltrane.wait(), 0);
  EXPECT_TRUE(hub.waitForShown("txtExp", "Empty"));
  EXPECT_EQ(setting("OrvelixEXPTapperly", "OperatingMode1"), "0");
}

}  // namespace
}  // namespace orvelix::testing
