// The focuser driver as its clients meet it at night: the simulator, the hub and the
// driver as real processes on a private bus, clients calling the Focuser class, and
// what reached the simulator's motor checked beside what the clients were told.
#include <gtest/gtest.h>

#include <dbus/dbus.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_record.h"
#include "runtime/clientobj/activation.h"
#include "runtime/clientobj/client.h"
#include "runtime/clientobj/names.h"
#include "testing/hub/hub_process.h"
#include "testing/private_bus.h"
#include "testing/prompt_log.h"
#include "testing/sim_json.h"
#include "testing/sim_process.h"
#include "testing/testing.h"
#include "testing/traced_program.h"

namespace orvelix::testing {
namespace {

using namespace std::chrono_literals;
using clientobj::Client;
using clientobj::ClientError;
using clientobj::ClientObject;

// kFocuser and kDexlon are each used in three ways: as the program id handed to CreateObject, as
// the source of the bus name through clientobj::busName, and as a key segment under
// Software\Brindell\Orvelix.
constexpr char kFocuser[] = "OrvelixFocuser.Focuser";
constexpr char kDexlon[] = "OrvelixEXPFocuser.Focuser";

// The bus has an owner for the name (a program serves it). By address: libdbus keeps
// the first session address it saw, which is an earlier test's.
bool served(const std::string& busAddress, const std::string& name) {
  // A private connection is opened on each call, then closed and unreferenced before the return,
  // so polling this from waitUntil leaves no connections behind.
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_connection_open_private(busAddress.c_str(), &error);
  if (!bus) {
    dbus_error_free(&error);
    return false;
  }
  // The && short-circuits: if registering with the bus fails, ownership is never asked, and either
  // failure yields false.
  const bool owned = dbus_bus_register(bus, &error) && dbus_bus_name_has_owner(bus, name.c_str(), &error);
  dbus_error_free(&error);
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  return owned;
}

// The key is built as Software\Brindell\Orvelix\<progId>\<profile>, so storedSetting(kFocuser,
// "Position") reads from ...\OrvelixFocuser.Focuser\TCP:Default. An empty profile reads the
// program's own key.
std::string storedSetting(const std::string& progId, const std::string& name, const std::string& profile = "TCP:Default") {
  std::string value;
  platform::Registry().getValue(platform::Hive::CurrentUser,
                                "Software\\Brindell\\Orvelix\\" + progId + (profile.empty() ? "" : "\\" + profile),
                                name, value);
  return value;
}

// Unlike storedSetting, this writes only under kFocuser and defaults to no profile. For example,
// store("TCPCount", "2", "TCP:Night") lands in ...\OrvelixFocuser.Focuser\TCP:Night.
void store(const std::string& name, const std::string& value, const std::string& profile = "") {
  platform::Registry().setValue(platform::Hive::CurrentUser,
                                std::string("Software\\Brindell\\Orvelix\\") + kFocuser + (profile.empty() ? "" : "\\" + profile),
                                name, value);
}

// The mapping is opened afresh on each call, so each read sees the record as it is now. When no
// mapping exists, the initial image is returned instead of failing.
platform::SharedImage sharedImage() {
  const auto mapping = platform::SharedRecordMapping::open();
  return mapping ? *mapping->image() : platform::initialSharedImage();
}

// Members are built in declaration order, so the user state, prompt log and offscreen variable
// exist before SetUp starts any process. They are destroyed in reverse, so the hub, bus and
// simulator go before the user state they ran in.
class AFocuserDriver : public ::testing::Test {
 protected:
  void SetUp() override { startSuite({"--time-scale", "50"}); }

  // The order is fixed: the simulator, then the private bus, then the hub, which must reach the
  // controller before a test body runs. A fatal failure here ends SetUp, and gtest then skips the
  // test body.
  void startSuite(const std::vector<std::string>& simArgs) {
    sim_ = std::make_unique<SimProcess>(simArgs);
    ASSERT_TRUE(sim_->ok());
    bus_ = std::make_unique<PrivateBus>();
    ASSERT_TRUE(bus_->ok());
    hub_ = std::make_unique<HubProcess>();
    ASSERT_TRUE(hub_->waitUntilConnected()) << hub_->otherOutput();
  }

  // The driver started as the bus starts it for a client ("-Embedding"), or by hand.
  std::unique_ptr<TracedProgram> startDriver(bool forClient = true, const std::string& program = "focuser",
                                             const std::string& progId = kFocuser) {
    // "-Embedding" is appended only when forClient is true, which makes the process look like one
    // the bus started for a client.
    std::vector<std::string> argv{binPath(program)};
    if (forClient) argv.push_back("-Embedding");
    auto driver = std::make_unique<TracedProgram>(argv, "orvelix.focuser.display");
    // EXPECT rather than ASSERT: the driver is still returned when its bus name never appears
    // within 20 s, and the test fails later on its own checks.
    EXPECT_TRUE(waitUntil([&] { return served(bus_->address(), clientobj::busName(progId)); }, 20s));
    return driver;
  }

  // The simulator's motor of a port: "position", "target", "moving", ...
  std::string motor(int port = 0) {
    // The rest of the state text is returned from the port's entry onward, so a key looked up in
    // it is the first match at or after that port. A missing port gives an empty string.
    const std::string state = sim_->control("state");
    std::size_t at = state.find("\"port\":" + std::to_string(port));
    return at == std::string::npos ? std::string() : state.substr(at);
  }
  // A value that cannot be read becomes -1, which no motor position or target checked here equals.
  std::int64_t motorValue(const char* key, int port = 0) { return jsonNumber(motor(port), key).value_or(-1); }
  bool sawFrame(const std::string& frame) {
    for (const std::string& seen : sim_->frames())
      if (seen == frame) return true;
    return false;
  }

  // The call must throw a ClientError. A normal return fails the test, and any other exception
  // type propagates out. The code, source and description must each match exactly.
  static void expectError(const std::function<void()>& call, std::uint32_t code, const std::string& source,
                          const std::string& description) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const ClientError& error) {
      EXPECT_EQ(error.code(), code);
      EXPECT_EQ(error.source(), source);
      EXPECT_EQ(error.description(), description);
    }
  }

  ScopedUserState state_;
  ScopedPromptLog prompts_;
  ScopedEnv offscreen_{"QT_QPA_PLATFORM", "offscreen"};  // also for the programs the bus starts
  std::unique_ptr<SimProcess> sim_;
  std::unique_ptr<PrivateBus> bus_;
  std::unique_ptr<HubProcess> hub_;
};

// The activation file lets the bus start the driver on demand when orvelix-call creates the
// object. The client runs with its stdout captured and its stdin piped.
TEST_F(AFocuserDriver, StartedByItsFirstClientBeginsWithTheDefaultsAndEndsWithItsLastClient) {
  std::string why;
  ASSERT_TRUE(clientobj::writeActivationFile(kFocuser, binPath("focuser"), why)) << why;
  ChildProcess client({binPath("orvelix-call"), kFocuser}, true, true);
  ASSERT_TRUE(client.writeStdin("get Position\nget MaxStep\nget MaxIncrement\nget StepSize\nget Link\n"
                                "get Absolute\nget TempComp\n"));
  // One answer per get line, in the same order, each waited for up to 30 s.
  std::vector<std::string> answers(7);
  for (std::string& answer : answers) ASSERT_TRUE(client.readLine(answer, 30s));
  EXPECT_EQ(answers, (std::vector<std::string>{"25000", "50000", "50000", "4", "True", "True", "False"}));

  // The pid is read while the driver is still running, so its exit can be awaited after the client
  // leaves.
  const pid_t driver = sharedImage().record.portPid[0];
  EXPECT_EQ(sharedImage().record.portUser[0], 1);
  // These are the frames sent to port 0 on linking. Their values recur in the stored settings
  // below: setpos 25000 as Position, movepow 1024 as MaxDuty, speed 10 as MoveRate.
  for (const char* frame : {"step setpos 0 25000", "step model 0 0", "step halfstep 0 0", "step wiremode 0 0",
                            "step stoppow 0 0", "step movepow 0 1024", "step speed 0 10"})
    EXPECT_TRUE(sawFrame(frame)) << frame;
  EXPECT_TRUE(hub_->waitForShown("txtMain", "Focuser"));

  // Closing stdin ends the only client. The driver must then exit, release the port (portUser back
  // to 0) and write its settings under the TCP:Default profile.
  client.closeStdin();
  EXPECT_EQ(client.wait(), 0);
  EXPECT_TRUE(waitUntil([&] { return !platform::pidExists(driver); }, 20s));
  EXPECT_EQ(sharedImage().record.portUser[0], 0);
  for (const auto& [name, value] : {std::pair{"Position", "25000"}, {"MinStep", "0"}, {"MaxStep", "50000"},
                                    {"StepSize", "4"}, {"MoveRate", "10"}, {"StoppedDuty", "0"}, {"MaxDuty", "1024"}})
    EXPECT_EQ(storedSetting(kFocuser, name), value) << name;
  EXPECT_TRUE(prompts_.entries().empty());
}

TEST_F(AFocuserDriver, MovesWithinItsLimitsTellsWhenTheMotorArrivedAndHalts) {
  auto driver = startDriver();
  Client client;
  ClientObject focuser = client.CreateObject(kFocuser);

  // Move goes from the default 25000 to 26000, and IsMoving must already be true when the call
  // returns.
  focuser.call("Move", {std::int32_t{26000}});
  EXPECT_TRUE(std::get<bool>(focuser.get("IsMoving")));
  ASSERT_TRUE(waitUntil([&] { return motorValue("position") == 26000; }));
  // The first poll after the arrival (position, then both sensors) ends the move.
  sim_->frames(true);
  ASSERT_TRUE(waitUntil([&] {
    const std::vector<std::string> frames = sim_->frames();
    const auto poll = std::find(frames.begin(), frames.end(), "step getpos 0");
    return std::find(poll, frames.end(), "read temps 1") != frames.end();
  }));
  EXPECT_FALSE(std::get<bool>(focuser.get("IsMoving")));
  EXPECT_EQ(std::get<std::int32_t>(focuser.get("Position")), 26000);
  EXPECT_EQ(storedSetting(kFocuser, "Position"), "26000");
  EXPECT_TRUE(driver->waitForShown("PositionTF", "26000"));
  EXPECT_TRUE(driver->waitForShown("lbLastMove", "INC+"));

  // Beyond the limits: to the limit, never further; a halt stops where the motor is.
  const std::pair<std::int32_t, std::int64_t> absurd[] = {{60000, 50000}, {INT_MIN, 0}, {INT_MAX, 50000}, {-1, 0}};
  for (const auto& [asked, limit] : absurd) {
    SCOPED_TRACE(asked);
    focuser.call("Move", {asked});
    // The target is read right after Move returns, so the goto must reach the simulator before the
    // call returns.
    EXPECT_EQ(motorValue("target"), limit);
    focuser.call("Halt");
    EXPECT_FALSE(std::get<bool>(focuser.get("IsMoving")));
    EXPECT_FALSE(jsonFlag(motor(), "moving").value_or(true));
    // After a halt, the reported position is the simulator's actual position, not the requested
    // target.
    EXPECT_EQ(std::get<std::int32_t>(focuser.get("Position")), motorValue("position"));
  }

  // A released object answers nothing more; the driver serves the others as before.
  focuser.Release();
  // Only the released object fails. A new object from the same Client still reads the motor's
  // position.
  EXPECT_THROW(focuser.get("Position"), ClientError);
  ClientObject another = client.CreateObject(kFocuser);
  EXPECT_EQ(std::get<std::int32_t>(another.get("Position")), motorValue("position"));
}

TEST_F(AFocuserDriver, RefusesMovesWhileCompensationRuns) {
  // These values are written before the driver starts. They give it a compensation profile named
  // Night with two temperature points, so that TempComp can be turned on.
  store("TempCompProfiles", "1");
  store("TCP1", "Night");
  store("TCPSelected", "0");
  store("TCPCount", "2", "TCP:Night");
  store("Point:1", "Temp: 10 Focus: 25000", "TCP:Night");
  store("Point:2", "Temp: 20 Focus: 24000", "TCP:Night");
  auto driver = startDriver();
  Client client;
  ClientObject focuser = client.CreateObject(kFocuser);
  focuser.put("TempComp", true);
  ASSERT_TRUE(std::get<bool>(focuser.get("TempComp")));

  sim_->frames(true);
  // The frames were reset just before, so the missing goto below shows the refusal happened before
  // anything reached the motor.
  expectError([&] { focuser.call("Move", {std::int32_t{26000}}); }, 0x80040403, "Orvelix Focuser Control",
              "MoveThe focuser cannot be moved while temperature compensation running");
  EXPECT_FALSE(sawFrame("step goto 0 26000"));

  // With compensation off, the same Move goes through and sets the simulator's target.
  focuser.put("TempComp", false);
  focuser.call("Move", {std::int32_t{26000}});
  EXPECT_EQ(motorValue("target"), 26000);
}

TEST_F(AFocuserDriver, KeepsItsLinkWhenAClientLetsGoOfIt) {
  // Started by hand, it belongs to its user: a client's Link = False and its release
  // leave it linked and running.
  {
    // The block scope destroys this driver before the client-started one is launched.
    auto byHand = startDriver(false);
    Client client;
    ClientObject focuser = client.CreateObject(kFocuser);
    focuser.put("Link", false);
    EXPECT_TRUE(std::get<bool>(focuser.get("Link")));
    focuser.Release();
    ClientObject again = client.CreateObject(kFocuser);
    EXPECT_EQ(std::get<std::int32_t>(again.get("Position")), 25000);
    // The port still belongs to the hand-started process after the client's release.
    EXPECT_EQ(sharedImage().record.portPid[0], byHand->pid());
    again.Release();
    // stop must end the process with exit code 0.
    EXPECT_EQ(byHand->stop(), 0);
  }
  // Started for clients, it ends with the last of them; Link = False unlinks nothing.
  auto forClients = startDriver(true);
  // Two separate Client objects, so releasing one leaves the other as the last client.
  Client first, second;
  ClientObject one = first.CreateObject(kFocuser);
  ClientObject other = second.CreateObject(kFocuser);
  one.put("Link", false);
  one.Release();
  EXPECT_TRUE(std::get<bool>(other.get("Link")));
  other.put("Link", false);
  EXPECT_TRUE(std::get<bool>(other.get("Link")));
  EXPECT_EQ(sharedImage().record.portUser[0], 1);
  other.Release();
  // Releasing the last object ends a driver the bus started, with exit code 0.
  EXPECT_EQ(forClients->waitForEnd(), 0);
}

TEST_F(AFocuserDriver, SaysNotConnectedWhileTheControllerIsAwayAndRelinksWhenItIsBack) {
  auto driver = startDriver();
  Client client;
  ClientObject focuser = client.CreateObject(kFocuser);
  // The simulator's control reply must report ok before the driver's display is awaited.
  ASSERT_NE(sim_->control("unplug").find("\"ok\":true"), std::string::npos);
  ASSERT_TRUE(driver->waitForShown("PositionTF", "NO CONN"));
  EXPECT_TRUE(driver->waitForShown("TempTF", "N.C."));

  // Every controller-bound member fails with the same code and the source "Orvelix Focuser
  // Control". Setting Link instead reports the source "Orvelix".
  const std::function<void()> members[] = {
      [&] { focuser.get("IsMoving"); },      [&] { focuser.get("Position"); },
      [&] { focuser.get("TempComp"); },      [&] { focuser.put("TempComp", true); },
      [&] { focuser.get("Temperature"); },   [&] { focuser.call("Halt"); },
      [&] { focuser.call("Move", {std::int32_t{26000}}); },
  };
  for (const auto& member : members)
    expectError(member, 0x80040402, "Orvelix Focuser Control", "The focuser is not connected");
  expectError([&] { focuser.put("Link", true); }, 0x80040402, "Orvelix", "The focuser is not connected");
  EXPECT_FALSE(std::get<bool>(focuser.get("Link")));
  // MaxStep still answers while unplugged, since it comes from the driver's settings rather than
  // the controller.
  EXPECT_EQ(std::get<std::int32_t>(focuser.get("MaxStep")), 50000);

  // After the replug, the driver relinks by itself, with no client action, and shows the last
  // position again.
  ASSERT_NE(sim_->control("replug").find("\"ok\":true"), std::string::npos);
  ASSERT_TRUE(driver->waitForShown("PositionTF", "25000"));
  EXPECT_EQ(std::get<std::int32_t>(focuser.get("Position")), 25000);
}

TEST_F(AFocuserDriver, StartsTheHubAgainWhenItWasKilledAndRelinks) {
  auto driver = startDriver();
  Client client;
  ClientObject focuser = client.CreateObject(kFocuser);
  // The move to 25500 finishes first, so the relinked driver has a known position to restore.
  focuser.call("Move", {std::int32_t{25500}});
  ASSERT_TRUE(waitUntil([&] { return !std::get<bool>(focuser.get("IsMoving")); }));

  hub_->kill();
  ASSERT_TRUE(driver->waitForShown("PositionTF", "NO CONN"));
  // Up to 30 s are allowed for the driver to start a new hub and relink.
  ASSERT_TRUE(driver->waitForShown("PositionTF", "25500", 30s)) << driver->otherOutput();
  const pid_t newHub = sharedImage().trailer.hubPid;
  EXPECT_GT(newHub, 0);
  EXPECT_NE(newHub, hub_->pid());
  EXPECT_EQ(std::get<std::int32_t>(focuser.get("Position")), 25500);
  // The setpos frame shows the driver pushed its own position back to the controller after
  // relinking.
  EXPECT_TRUE(sawFrame("step setpos 0 25500"));

  ::kill(newHub, SIGTERM);
  // The new hub is not owned by the fixture, so the test ends it itself and waits up to 20 s for
  // it to go.
  EXPECT_TRUE(waitUntil([&] { return !platform::pidExists(newHub); }, 20s));
}

class ASlowFocuserDriver : public AFocuserDriver {
 protected:
  void SetUp() override { startSuite({"--time-scale", "1"}); }  // 100 steps a second
};

// At a time scale of 1, the move to 30000 is slow enough for the test to overwrite the motor's
// position mid-move.
TEST_F(ASlowFocuserDriver, EndsAMoveWhoseMotorStoppedShortOfTheTarget) {
  auto driver = startDriver();
  Client client;
  ClientObject focuser = client.CreateObject(kFocuser);
  focuser.call("Move", {std::int32_t{30000}});
  ASSERT_TRUE(waitUntil([&] { return motorValue("position") > 25010; }));
  sim_->control("set pos 0 25100");  // stopped where it stands: a motor that stalled
  // IsMoving stays true right after the stall, because the motor's position, not the target, is
  // what ends the move, and only on a later poll.
  EXPECT_TRUE(std::get<bool>(focuser.get("IsMoving")));
  EXPECT_TRUE(waitUntil([&] { return !std::get<bool>(focuser.get("IsMoving")); }, 20s));
  EXPECT_EQ(std::get<std::int32_t>(focuser.get("Position")), 25100);
  EXPECT_EQ(storedSetting(kFocuser, "Position"), "25100");
}

// The dexlon program serves its own bus name and drives port 1, leaving port 0's target at 0.
TEST_F(AFocuserDriver, DexlonDrivesTheExpPortUnderItsOwnName) {
  auto driver = startDriver(true, "dexlon", kDexlon);
  Client client;
  ClientObject dexlon = client.CreateObject(kDexlon);
  dexlon.call("Move", {std::int32_t{26000}});
  EXPECT_EQ(motorValue("target", 1), 26000);
  EXPECT_EQ(motorValue("target", 0), 0);
  EXPECT_TRUE(sawFrame("step speed 1 10"));
  EXPECT_TRUE(hub_->waitForShown("txtExp", "Focuser"));
  EXPECT_EQ(sharedImage().record.portPid[1], driver->pid());
  EXPECT_TRUE(waitUntil([&] { return !std::get<bool>(dexlon.get("IsMoving")); }));
  EXPECT_EQ(storedSetting(kDexlon, "Position"), "26000");
  std::string description;
  // The empty value name reads the key's default value, which holds the description under
  // LocalMachine.
  platform::Registry().getValue(platform::Hive::LocalMachine, std::string("Software\\ASCOM\\Focuser Drivers\\") + kDexlon,
                                "", description);
  EXPECT_EQ(description, "Orvelix Focuser (EXP port)");
}

}  // namespace
}  // namespace orvelix::testing
