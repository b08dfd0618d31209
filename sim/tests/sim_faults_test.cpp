// Faults switched on through the control socket, as the host sees them on the line.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/comnames.h"
#include "platform/registry.h"
#include "sim/tests/pty_client.h"
#include "sim/tests/sim_checks.h"
#include "testing/sim_json.h"
#include "testing/sim_process.h"

using namespace orvelix::testing;
using orvelix::platform::Hive;
using orvelix::platform::Registry;
using orvelix::platform::RegStatus;
using namespace std::chrono_literals;

namespace {

// Device instance key for the simulator's registration. Each process is looked up under a SIM<pid>
// subkey beneath it, and after an unplug or termination the key itself is absent.
constexpr const char* kInstanceKey = "SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_2E8A&PID_F00D";

// Reads FRIENDLYNAME from this process's SIM<pid> subkey without checking the status; callers
// compare the result to the expected name.
std::string friendlyName(Registry& registry, pid_t pid) {
  std::string name;
  registry.getValue(Hive::LocalMachine, std::string(kInstanceKey) + "\\SIM" + std::to_string(pid), "FRIENDLYNAME",
                    name);
  return name;
}

// Cases run in order on one simulator and one host connection. Each control command must answer ok
// before its command is asked.
TEST(AReplyFault, ShapesWhatTheHostReceives) {
  ScopedUserState state;
  SimProcess sim;
  ASSERT_TRUE(sim.ok());
  PtyClient host(sim.devicePath());
  ASSERT_TRUE(host.ok());
  struct Case {
    const char* control;
    const char* command;
    const char* received;  // everything read up to the first complete frame
  };
  // Worked cases: error step g 7 matches getpos as a prefix and answers error 7, while step go
  // does not. Echo-only ORVELIX E matches orvelix echo despite the case difference and drops the
  // value. Corrupt 1 turned the e of getpos into ~.
  const Case cases[] = {
      {"noise xx!#", "step getpos 0", "xx!#!step getpos 0:0#"},
      {"reply !#!step getpos 0:1500#", "step getpos 0", "!#!step getpos 0:1500#"},
      {"reply !orvelix version:error -2#", "step getpos 0", "!orvelix version:error -2#"},
      {"corrupt 1", "step getpos 0", "!step g~tpos 0:0#"},
      {"error step g 7", "step getpos 0", "!step getpos 0:error 7#"},
      {"error step go 7", "step getpos 0", "!step getpos 0:0#"},  // prefix does not match
      {"error off", "step getpos 0", "!step getpos 0:0#"},
      {"echo-only ORVELIX E", "orvelix echo", "!orvelix echo#"},
      {"echo-only off", "orvelix echo", "!orvelix echo:ok#"},
      {"split 30", "orvelix echo", "!orvelix echo:ok#"},  // comes whole after both writes
      {"split off", "orvelix echo", "!orvelix echo:ok#"},
  };
  // Expected strings include any bytes ahead of the reply, so noise and forged frames are checked
  // exactly as they arrive on the line.
  for (const auto& c : cases) {
    ASSERT_EQ(sim.control(c.control), R"({"ok":true})") << c.control;
    EXPECT_EQ(host.ask(c.command), c.received) << "after " << c.control;
  }
  // An error fault refuses the command: the motor does not move.
  ASSERT_EQ(sim.control("error step goto 0 5 3"), R"({"ok":true})");
  EXPECT_EQ(host.ask("step goto 0 500"), "!step goto 0 500:error 3#");
  EXPECT_EQ(host.ask("step getpos 0"), "!step getpos 0:0#");
  EXPECT_EQ(host.drain(20ms), "");
}

TEST(AReplyFault, DropsTheNextRepliesOrAllOfThem) {
  ScopedUserState state;
  SimProcess sim;
  ASSERT_TRUE(sim.ok());
  PtyClient host(sim.devicePath());
  // Drop 2 swallows the next two replies, so those asks return nothing after 200 ms and the third
  // is answered. Drop on swallows every reply until drop off.
  ASSERT_EQ(sim.control("drop 2"), R"({"ok":true})");
  EXPECT_EQ(host.ask("orvelix echo", 200ms), "");
  EXPECT_EQ(host.ask("orvelix echo", 200ms), "");
  EXPECT_EQ(host.ask("orvelix echo"), "!orvelix echo:ok#");
  ASSERT_EQ(sim.control("drop on"), R"({"ok":true})");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(host.ask("orvelix echo", 100ms), "");
  ASSERT_EQ(sim.control("drop off"), R"({"ok":true})");
  EXPECT_EQ(host.ask("orvelix echo"), "!orvelix echo:ok#");
  // Seven asks in all (2 + 1 + 3 + 1), and the frame log holds all seven, dropped or not.
  EXPECT_EQ(jsonStringArray(sim.control("frames"), "frames"), std::vector<std::string>(7, "orvelix echo"))
      << "dropped replies were still commands received";
}

TEST(AReplyFault, SplitDelayAndASlowLineHoldBackTheBytes) {
  ScopedUserState state;
  SimProcess sim;
  ASSERT_TRUE(sim.ok());
  PtyClient host(sim.devicePath());
  const std::string reply = "!orvelix echo:ok#";

  // Windows count from when the command left: the held-back bytes cannot come
  // earlier than that, however late this thread looks.
  ASSERT_EQ(sim.control("split 600"), R"({"ok":true})");
  // The deadline below counts from this moment, just before sending, so the 300 ms check falls
  // inside the 600 ms split window.
  auto sent = std::chrono::steady_clock::now();
  ASSERT_TRUE(host.send("!orvelix echo#"));
  // At least one byte must arrive, and whatever comes within 300 ms of sending must be a proper
  // prefix of the reply. The rest then completes it.
  std::string firstPart = host.readBytes(1);
  firstPart += host.drainUntil(sent + 300ms);
  EXPECT_FALSE(firstPart.empty());
  EXPECT_LT(firstPart.size(), reply.size());
  EXPECT_EQ(firstPart, reply.substr(0, firstPart.size()));
  EXPECT_EQ(firstPart + host.readBytes(reply.size() - firstPart.size()), reply);
  ASSERT_EQ(sim.control("split off"), R"({"ok":true})");

  ASSERT_EQ(sim.control("delay 400"), R"({"ok":true})");
  // With a 400 ms delay nothing may arrive in the first 200 ms; after that, the whole frame comes.
  sent = std::chrono::steady_clock::now();
  ASSERT_TRUE(host.send("!orvelix echo#"));
  EXPECT_EQ(host.drainUntil(sent + 200ms), "");
  EXPECT_EQ(host.readFrame(), reply);
  ASSERT_EQ(sim.control("delay 0"), R"({"ok":true})");

  // 300 baud: 30 bytes a second, so the 17-byte reply needs more than half a second.
  ASSERT_EQ(sim.control("baud 300"), R"({"ok":true})");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(host.ask("orvelix echo"), reply);
  EXPECT_GT(std::chrono::steady_clock::now() - start, 400ms);
  ASSERT_EQ(sim.control("faults off"), R"({"ok":true})");
  EXPECT_EQ(host.ask("orvelix echo"), reply);
}

TEST(AnUnplug, RemovesTheRegistrationAndAReplugBringsItBackUnderANewPath) {
  ScopedUserState state;
  SimProcess sim;
  ASSERT_TRUE(sim.ok());
  Registry registry;
  ASSERT_EQ(comOf(registry, sim.devicePath()), sim.comName());
  EXPECT_EQ(friendlyName(registry, sim.pid()), "Orvelix Controller (" + sim.comName() + ")");

  PtyClient oldHost(sim.devicePath());
  ASSERT_TRUE(oldHost.ok());
  // After unplug, the old path has no COM mapping and the instance key is gone entirely. State
  // reports connected false, and the old pty gets no answer within 200 ms.
  ASSERT_EQ(sim.control("unplug"), R"({"ok":true})");
  EXPECT_EQ(comOf(registry, sim.devicePath()), "");
  EXPECT_EQ(registry.keyExists(Hive::LocalMachine, kInstanceKey), RegStatus::NotFound);
  EXPECT_EQ(jsonFlag(sim.control("state"), "connected"), false);
  EXPECT_EQ(oldHost.ask("orvelix echo", 200ms), "") << "the old line is dead";

  // Replug answers with JSON holding the new pty path. The same COM name must map to it both ways,
  // through comOf and resolveComName, with the friendly name under the same pid.
  const std::string replugged = sim.control("replug");
  const std::string newPath = jsonString(replugged, "pty").value_or("");
  ASSERT_FALSE(newPath.empty()) << replugged;
  EXPECT_NE(newPath, sim.devicePath());
  EXPECT_EQ(comOf(registry, newPath), sim.comName());
  EXPECT_EQ(orvelix::platform::resolveComName(registry, sim.comName()), newPath);
  EXPECT_EQ(friendlyName(registry, sim.pid()), "Orvelix Controller (" + sim.comName() + ")");
  PtyClient newHost(newPath);
  EXPECT_EQ(newHost.ask("orvelix echo"), "!orvelix echo:ok#");
}

TEST(TheSimulator, WithdrawsItsRegistrationWhenTerminated) {
  ScopedUserState state;
  Registry registry;
  std::string path;
  {
    // --com 61 asks for COM61. The block's end destroys the simulator, and the test expects that
    // to withdraw both the mapping and the instance key.
    SimProcess sim({"--com", "61"});
    ASSERT_TRUE(sim.ok());
    EXPECT_EQ(sim.comName(), "COM61");
    path = sim.devicePath();
    ASSERT_EQ(comOf(registry, path), "COM61");
  }  // SIGTERM
  EXPECT_EQ(comOf(registry, path), "");
  EXPECT_EQ(registry.keyExists(Hive::LocalMachine, kInstanceKey), RegStatus::NotFound);
}

TEST(TheSimulator, PicksAComNameNoOtherPortUses) {
  ScopedUserState state;
  Registry registry;
  // COM50 is taken by another device path, so the two simulators are expected to get the next
  // numbers, 51 and then 52.
  ASSERT_EQ(registry.setValue(Hive::LocalMachine, orvelix::platform::kSerialCommKey, "/dev/ttyACM0", "COM50"),
            RegStatus::Ok);
  SimProcess first;
  SimProcess second;
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first.comName(), "COM51");
  EXPECT_EQ(second.comName(), "COM52");
}

TEST(TheSimulator, ClearsRegistrationsLeftByAKilledSimulator) {
  ScopedUserState state;
  Registry registry;
  // A leftover registration: a SIM subkey with a friendly name and a port name, plus a SERIALCOMM
  // mapping of a path to COM50.
  const std::string stale = std::string(kInstanceKey) + "\\SIM99999999";  // no such process
  ASSERT_EQ(registry.setValue(Hive::LocalMachine, stale, "FRIENDLYNAME", "Orvelix Controller (COM50)"), RegStatus::Ok);
  ASSERT_EQ(registry.setValue(Hive::LocalMachine, stale + "\\DEVICE PARAMETERS", "PORTNAME", "COM50"), RegStatus::Ok);
  ASSERT_EQ(registry.setValue(Hive::LocalMachine, orvelix::platform::kSerialCommKey, "/dev/pts/999", "COM50"),
            RegStatus::Ok);
  // Starting removes the leftover key and mapping, and that frees COM50 for this simulator.
  SimProcess sim;
  ASSERT_TRUE(sim.ok());
  EXPECT_EQ(registry.keyExists(Hive::LocalMachine, stale), RegStatus::NotFound);
  EXPECT_EQ(comOf(registry, "/dev/pts/999"), "");
  EXPECT_EQ(sim.comName(), "COM50");
}

}  // namespace
