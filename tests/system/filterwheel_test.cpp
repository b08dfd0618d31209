// The filter wheel drivers as real processes: carrowin (MAIN) and fennimar (EXP) started
// by a private bus for their clients, against the hub and the simulator. What a client
// sees is checked against where the simulated wheel really stands.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_record.h"
#include "runtime/clientobj/activation.h"
#include "runtime/clientobj/client.h"
#include "testing/hub/hub_process.h"
#include "testing/private_bus.h"
#include "testing/prompt_log.h"
#include "testing/sim_process.h"
#include "testing/sim_wheel.h"
#include "testing/testing.h"

namespace orvelix::testing {
namespace {

using namespace std::chrono_literals;
using clientobj::ClientError;
using clientobj::ClientObject;
using clientobj::Value;

constexpr char kMain[] = "OrvelixFW.Carrowin";
constexpr char kExp[] = "OrvelixEXPFW.Carrowin";
constexpr std::uint32_t kSubscriptOutOfRange = 0x800A0009;

std::int16_t slotOf(ClientObject& wheel) { return std::get<std::int16_t>(wheel.get("Position")); }

// The client error a call raises; code 0 when it raised none.
ClientError errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ClientError& error) {
    return error;
  }
  return ClientError(0, "", "");
}

class AFilterWheelDriver : public ::testing::Test {
 protected:
  void TearDown() override {
    client_.reset();
    // A driver ends with its last object; one that does not is not left behind.
    for (const pid_t pid : drivers_) {
      if (!waitUntil([pid] { return !platform::pidExists(pid); }, 20s)) ::kill(pid, SIGKILL);
    }
  }

  void store(const std::string& progId, const std::string& name, const std::string& value) {
    platform::Registry().setValue(platform::Hive::CurrentUser, "Software\\Brindell\\Orvelix\\" + progId, name, value);
  }
  std::string stored(const std::string& progId, const std::string& name) {
    std::string value;
    platform::Registry().getValue(platform::Hive::CurrentUser, "Software\\Brindell\\Orvelix\\" + progId, name, value);
    return value;
  }

  // The simulator and the hub that owns its port, connected.
  void plug(const std::vector<std::string>& simArgs) {
    sim_ = std::make_unique<SimProcess>(simArgs);
    ASSERT_TRUE(sim_->ok());
    hub_ = std::make_unique<HubProcess>();
    ASSERT_TRUE(hub_->waitUntilConnected()) << hub_->otherOutput();
  }
  // The bus and a client on it; with `activation`, the bus starts the drivers for their
  // clients.
  void serve(bool activation = true) {
    std::string why;
    if (activation) {
      ASSERT_TRUE(clientobj::writeActivationFile(kMain, binPath("carrowin"), why)) << why;
      ASSERT_TRUE(clientobj::writeActivationFile(kExp, binPath("fennimar"), why)) << why;
    }
    bus_ = std::make_unique<PrivateBus>();
    ASSERT_TRUE(bus_->ok());
    client_ = std::make_unique<clientobj::Client>();
  }
  ClientObject create(const char* progId = kMain) {
    ClientObject object = client_->CreateObject(progId);
    const pid_t pid = std::get<bool>(object.get("Connected")) ? driverPid(progId == kMain ? 0 : 1) : -1;
    if (pid > 0) drivers_.push_back(pid);
    return object;
  }
  // The process linked on the port, from the library's shared record.
  static pid_t driverPid(int port) {
    const auto mapping = platform::SharedRecordMapping::open();
    return mapping ? platform::loadWord(mapping->record().portPid[port]) : -1;
  }
  SimMotor motor(int port = 0) { return simMotor(*sim_, port).value_or(SimMotor{}); }
  bool settled(int port = 0) { return !motor(port).moving; }

  ScopedUserState state_;
  ScopedPromptLog prompts_;
  ScopedEnv offscreen_{"QT_QPA_PLATFORM", "offscreen"};
  std::unique_ptr<SimProcess> sim_;
  std::unique_ptr<HubProcess> hub_;
  std::unique_ptr<PrivateBus> bus_;
  std::unique_ptr<clientobj::Client> client_;
  std::vector<pid_t> drivers_;
};

TEST_F(AFilterWheelDriver, StartsFreshWithItsDefaultsAndAnswersItsClient) {
  plug({"--time-scale", "20"});
  serve();
  ClientObject wheel = create();
  EXPECT_TRUE(std::get<bool>(wheel.get("Connected")));
  EXPECT_TRUE(hub_->waitForShown("txtMain", "Carrowin"));

  // Linked at 25000, speed 5 until the stepper mode sets 10; full power moving, none stopped.
  std::vector<std::string> configuration;
  for (const std::string& frame : sim_->frames())
    if (frame.rfind("step ", 0) == 0 && frame.rfind("step getpos", 0) != 0) configuration.push_back(frame);
  EXPECT_EQ(configuration, (std::vector<std::string>{"step model 0 0", "step halfstep 0 0", "step setpos 0 25000",
                                                     "step speed 0 5", "step stoppow 0 0", "step movepow 0 1024",
                                                     "step speed 0 10"}));
  EXPECT_EQ(slotOf(wheel), 0) << "slot 1, 0-based";
  for (std::int16_t i = 0; i <= 5; ++i)
    EXPECT_EQ(std::get<std::string>(wheel.get("Names", {i})), "Filter " + std::to_string(i));
  EXPECT_EQ(std::get<std::string>(wheel.get("Names", {std::int16_t{8}})), "");
  const ClientError ninth = errorOf([&] { wheel.get("Names", {std::int16_t{9}}); });
  EXPECT_EQ(ninth.code(), kSubscriptOutOfRange);
  EXPECT_EQ(ninth.source(), "OrvelixFW");
  wheel.put("FocusOffsets", {std::int16_t{3}}, std::int32_t{120});
  EXPECT_EQ(std::get<std::int32_t>(wheel.get("FocusOffsets", {std::int16_t{3}})), 0);
  // No slot is taught yet: there is nowhere to go.
  EXPECT_EQ(errorOf([&] { wheel.put("Position", std::int16_t{1}); }).code(), kSubscriptOutOfRange);

  std::string description;
  platform::Registry().getValue(platform::Hive::LocalMachine, "Software\\ASCOM\\Carrowin Drivers\\OrvelixFW.Carrowin",
                                "", description);
  EXPECT_EQ(description, "Orvelix Carrowin (MAIN port)");
  EXPECT_EQ(stored(kMain, "RegVer"), ORVELIX_VERSION);
}

TEST_F(AFilterWheelDriver, LetsTheLinkGoOnlyForItsLastClient) {
  plug({"--time-scale", "20"});
  serve();
  ClientObject first = create();
  ClientObject second = create();
  first.put("Connected", false);
  EXPECT_TRUE(std::get<bool>(first.get("Connected"))) << "another client holds an object";
  second.Release();
  sim_->frames(true);
  first.put("Connected", false);
  // Let go, and linked again by the next tick, which rewrites the position.
  EXPECT_TRUE(waitUntil([&] {
    for (const std::string& frame : sim_->frames()) if (frame == "step setpos 0 25000") return true;
    return false;
  }));
  first.put("Connected", true);
  EXPECT_TRUE(std::get<bool>(first.get("Connected")));
}

TEST_F(AFilterWheelDriver, StartedByHandKeepsItsLinkAndEndsThroughItsShutdown) {
  plug({"--time-scale", "20"});
  serve(false);
  ChildProcess byHand({binPath("carrowin")});
  std::optional<ClientObject> object;
  ASSERT_TRUE(waitUntil(
      [&] {
        try {
          object.emplace(client_->CreateObject(kMain));
        } catch (const ClientError&) {
        }
        return object.has_value();
      },
      20s, 50ms));
  ClientObject& wheel = *object;
  EXPECT_EQ(driverPid(0), byHand.pid());
  sim_->frames(true);
  wheel.put("Connected", false);
  EXPECT_TRUE(std::get<bool>(wheel.get("Connected")));
  wheel.Release();
  EXPECT_TRUE(platform::pidExists(byHand.pid())) << "a program started by hand outlives its clients";
  byHand.signal(SIGTERM);
  EXPECT_EQ(byHand.wait(), 0);
  EXPECT_EQ(stored(kMain, "TotalSlots"), "5");
}

TEST_F(AFilterWheelDriver, SaysItIsNotConnectedWhileTheControllerIsGone) {
  plug({"--time-scale", "20"});
  serve();
  ClientObject wheel = create();
  sim_->control("unplug");
  ASSERT_TRUE(waitUntil([&] { return !std::get<bool>(wheel.get("Connected")); }, 20s));
  for (const auto& call : std::vector<std::function<void()>>{[&] { wheel.get("Position"); },
                                                             [&] { wheel.put("Position", std::int16_t{0}); }}) {
    const ClientError error = errorOf(call);
    EXPECT_EQ(error.code(), 0x80040402u);
    EXPECT_EQ(error.source(), "Orvelix Filter Wheel Control");
    EXPECT_EQ(error.description(), "The filter wheel is not connected");
  }
  const ClientError link = errorOf([&] { wheel.put("Connected", true); });
  EXPECT_EQ(link.code(), 0x80040402u);
  EXPECT_EQ(link.source(), "Orvelix");
  EXPECT_EQ(std::get<std::string>(wheel.get("Names", {std::int16_t{2}})), "Filter 2");

  sim_->control("replug");
  EXPECT_TRUE(waitUntil([&] { return std::get<bool>(wheel.get("Connected")); }, 20s));
  EXPECT_EQ(slotOf(wheel), 0);
}

// An index-marked wheel: slot 1 found by its double mark, then slots counted mark by
// mark; requests made during the search and half way through a move are kept for the
// end of the move, and the way round passes slot 1. Whenever the wheel stands still,
// the slot it reports is the one under the sensor.
TEST_F(AFilterWheelDriver, CountsIndexMarksToTheSlotsAskedForAndReportsWhereTheWheelStands) {
  // The mode's 50 ms ticks see every mark at 200 steps a second: marks of 20 steps,
  // slot 1's two 40 steps apart, slots 120 steps apart (slot k's mark at -(k-1)*120).
  const SimWheel geometry{5, 120, 20, 40};
  const std::int64_t turn = 5 * 120;
  std::vector<std::string> args = geometry.args();
  args.insert(args.end(), {"--time-scale", "6"});
  plug(args);
  // Just above slot 1's marks, so that the search for it is short.
  ChildProcess actor({testBinPath("tkl-actor"), "subopen", "0", "9", "send", "!step speed 0 1#", "send",
                      "!step goto 0 -500#", "subclose"});
  ASSERT_EQ(actor.wait(), 0);
  ASSERT_TRUE(waitUntil([&] { return settled(); }));
  store(kMain, "OperatingMode", "1");
  serve();

  std::vector<std::string> mismatches;
  auto waitForSlot = [&](ClientObject& wheel, int slot) {
    return waitUntil(
        [&] {
          const int reported = slotOf(wheel) + 1;
          const SimMotor m = motor();
          if (reported > 0 && !m.moving && geometry.slotAt(m.physical) != reported)
            mismatches.push_back("reports " + std::to_string(reported) + " at " + std::to_string(m.physical));
          return reported == slot && !m.moving;
        },
        20s, 20ms);
  };
  ClientObject wheel = create();
  EXPECT_EQ(slotOf(wheel), -1) << "slot 1 not found yet";
  wheel.put("Position", std::int16_t{2});
  EXPECT_TRUE(waitForSlot(wheel, 3));
  wheel.put("Position", std::int16_t{4});
  // Past slot 4's mark, before slot 5's: counted from slot 3, slot 2 would be slot 3.
  ASSERT_TRUE(waitUntil([&] {
    const std::int64_t at = ((motor().physical % turn) + turn) % turn;
    return at > 150 && at < 230;
  }, 20s, 5ms));
  wheel.put("Position", std::int16_t{1});
  EXPECT_TRUE(waitForSlot(wheel, 2));
  EXPECT_EQ(geometry.slotAt(motor().physical), 2);
  EXPECT_EQ(mismatches, std::vector<std::string>{});
  EXPECT_TRUE(prompts_.entries().empty());
}

// fennimar on the EXP port: its index sensor sees no mark in a whole run, the motor
// stops, and the user is told without a client's call being held up.
TEST_F(AFilterWheelDriver, OnASlipStopsTheMotorAndTellsTheUserWithoutWaiting) {
  plug({"--time-scale", "100"});
  sim_->control("set analog 1 7 120");
  store(kExp, "OperatingMode", "1");
  serve();
  ClientObject wheel = create(kExp);
  const auto slip = prompts_.waitFor([](const PromptLogEntry& box) { return box.title == "Problem"; }, 20s);
  ASSERT_TRUE(slip);
  EXPECT_EQ(slip->program, "fennimar");
  EXPECT_EQ(slip->text, "Slip problem with the ATIK MFW. Please check its operation\n");
  EXPECT_EQ(slip->wait, "modeless");
  EXPECT_TRUE(waitUntil([&] { return settled(1); }));
  EXPECT_EQ(motor(1).position, 0);
  EXPECT_EQ(slotOf(wheel), -1);
  const ClientError error = errorOf([&] { wheel.put("Position", std::int16_t{0}); });
  EXPECT_EQ(error.code(), 0x80040406u);
  EXPECT_EQ(error.source(), "Orvelix Filter Wheel");
  bool readItsSensor = false;
  for (const std::string& frame : sim_->frames()) readItsSensor = readItsSensor || frame == "read an 1 7";
  EXPECT_TRUE(readItsSensor);
}

// An hour of teaching survives a driver killed right after the calibration window closed.
TEST_F(AFilterWheelDriver, KeepsTheTaughtSlotsOfAClosedCalibrationWhenKilled) {
  plug({"--time-scale", "20"});
  ChildProcess teacher({testBinPath("filterwheel_teacher"), "24000", "24300", "24600"}, true);
  std::string line;
  ASSERT_TRUE(teacher.readLine(line, 60s));
  ASSERT_EQ(line, "taught");
  const std::vector<std::pair<std::string, std::string>> taught = {
      {"SlotPos0", "24000"}, {"SlotPos1", "24300"}, {"SlotPos2", "24600"}, {"TotalSlots", "3"}};
  for (const auto& [name, value] : taught) EXPECT_EQ(stored(kMain, name), value) << name;
  teacher.signal(SIGKILL);
  EXPECT_EQ(teacher.wait(), 128 + SIGKILL);
  for (const auto& [name, value] : taught) EXPECT_EQ(stored(kMain, name), value) << name;

  serve();
  ClientObject wheel = create();
  wheel.put("Position", std::int16_t{2});
  EXPECT_TRUE(waitUntil([&] { return slotOf(wheel) == 2; }, 20s));
  EXPECT_EQ(motor().position, 24600);
}

TEST_F(AFilterWheelDriver, WithoutItsLibraryTellsTheUserAndEnds) {
  const std::filesystem::path folder = std::filesystem::path(state_.root()) / "alone";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(binPath("carrowin"), folder / "carrowin");
  ChildProcess alone({(folder / "carrowin").string()});
  EXPECT_EQ(alone.wait(60s), 1);
  const auto boxes = prompts_.entries();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Problem");
  EXPECT_EQ(boxes[0].text, "Component or DLL missing\nFailed to load libtkl.so");
  EXPECT_EQ(boxes[0].icon, "critical");
}

}  // namespace
}  // namespace orvelix::testing
