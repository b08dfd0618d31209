// The hub's port lent to drivers in other processes: port slots, the link going down
// for everyone, a driver or hub that died.
#include <climits>
#include <cstring>
#include <sys/stat.h>

#include "platform/handle_server.h"
#include "tkl/tests/link_fixture.h"

namespace linktest {
namespace {

using Sharing = HubWithSimulator;

TEST_F(Sharing, DriversInOtherProcessesTransactOnTheHubsPort) {
  Signal done(state_, "done");
  Actor focuser({"subopen", "0", "1", "getpos", "0", "20", "user", "0", "await", done.path()});
  Actor wheel({"subopen", "1", "2", "getpos", "1", "20", "await", done.path()});
  EXPECT_EQ(focuser.nextInt("subopen"), 0);
  EXPECT_EQ(wheel.nextInt("subopen"), 0);
  EXPECT_EQ(focuser.next("getpos"), "20 0");
  EXPECT_EQ(wheel.next("getpos"), "20 0");
  EXPECT_EQ(focuser.nextInt("user"), 1);
  EXPECT_EQ(GetUserOfPort(0), 1);
  EXPECT_EQ(GetUserOfPort(1), 2);
  RecordView view;
  ASSERT_TRUE(view.ok());
  EXPECT_EQ(view.word(view.record().subLinkCount), 2);
  EXPECT_EQ(view.word(view.record().portPid[0]), focuser.pid());
  EXPECT_EQ(view.word(view.record().portPid[3]), getpid());
  done.raise();
  EXPECT_EQ(focuser.wait(), 0);
  EXPECT_EQ(wheel.wait(), 0);
}

TEST_F(Sharing, GivesEachPortIndexToOneLiveDriverAtATime) {
  Signal release(state_, "release");
  Actor first({"subopen", "0", "1", "await", release.path(), "subclose"});
  ASSERT_EQ(first.nextInt("subopen"), 0);
  {
    Actor second({"subopen", "0", "7", "subopen", "1", "7"});
    EXPECT_EQ(second.nextInt("subopen"), -1);  // index 0 is held
    EXPECT_EQ(second.nextInt("subopen"), 0);   // index 1 is free
    EXPECT_EQ(second.wait(), 0);
  }
  // Half-way through a release the user code is already 0 while its driver still
  // holds the slot: that frees nothing either.
  SetUserOfPort(0, 0);
  EXPECT_EQ(Actor({"subopen", "0", "2"}).nextInt("subopen"), -1);
  release.raise();
  EXPECT_EQ(first.next("subclose"), "0");
  EXPECT_EQ(first.wait(), 0);
  EXPECT_EQ(GetUserOfPort(0), 0);
  Actor third({"subopen", "0", "2"});
  EXPECT_EQ(third.nextInt("subopen"), 0);
  EXPECT_EQ(GetUserOfPort(0), 2);
}

// First a free index, contested by four different drivers; then the index its
// winner left behind when it died, contested by that same driver restarting four
// times over (one user code).
TEST_F(Sharing, GivesAContestedIndexToExactlyOneOfTheDriversStartingAtOnce) {
  Signal never(state_, "never");  // all stay alive: a dead one's slot would be free again
  RecordView view;
  std::vector<std::string> codes = {"1", "2", "7", "5"};
  for (const char* round : {"free index", "index of a dead driver"}) {
    SCOPED_TRACE(round);
    std::vector<std::unique_ptr<Actor>> drivers;
    for (const std::string& code : codes)
      drivers.push_back(std::make_unique<Actor>(
          std::vector<std::string>{"stop", "subopen", "0", code, "await", never.path()}));
    for (auto& d : drivers) ASSERT_TRUE(waitUntil([&] { return d->stopped(); }));
    for (auto& d : drivers) d->resume();
    int linked = 0;
    for (auto& d : drivers) linked += d->nextInt("subopen") == 0;
    EXPECT_EQ(linked, 1);
    EXPECT_EQ(view.word(view.record().subLinkCount), 1);
    codes.assign(4, std::to_string(GetUserOfPort(0)));
    for (auto& d : drivers) d->kill();
  }
}

TEST_F(Sharing, FreesTheSlotOfADriverThatDiedWhileLinked) {
  Signal never(state_, "never");
  Actor crashed({"subopen", "0", "1", "await", never.path()});
  ASSERT_EQ(crashed.nextInt("subopen"), 0);
  crashed.kill();
  EXPECT_EQ(GetUserOfPort(0), 1);  // nobody cleaned up after it
  Actor next({"subopen", "0", "2", "getpos", "0", "3"});
  EXPECT_EQ(next.nextInt("subopen"), 0);
  EXPECT_EQ(next.next("getpos"), "3 0");
  EXPECT_EQ(GetUserOfPort(0), 2);
  RecordView view;
  EXPECT_EQ(view.word(view.record().subLinkCount), 1);  // the dead driver's count went too
}

TEST_F(Sharing, RefusesASubLinkWhileTheLinkIsDown) {
  TKLClose();
  Actor driver({"subopen", "0", "1", "user", "0"});
  EXPECT_EQ(driver.nextInt("subopen"), -4);
  EXPECT_EQ(driver.nextInt("user"), 0);
}

TEST_F(Sharing, KeepsPortIndexesInsideTheTable) {
  RecordView view;
  const auto before = view.record();
  for (int32_t index : {-1, 4, 99, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(TKLSubOpen(index, 1), -1);
    EXPECT_EQ(GetUserOfPort(index), 0);
    EXPECT_EQ(SetUserOfPort(index, 5), 0);
  }
  EXPECT_EQ(std::memcmp(&before, &view.record(), sizeof before), 0);
}

// One failed transaction anywhere takes the link down for every process; each process
// then drops its handle at its next transaction, and drivers link again once the hub
// has reopened the port.
TEST_F(Sharing, BringsTheLinkDownForEveryProcessAndBackAfterReopening) {
  Signal failed(state_, "failed");
  Signal reopened(state_, "reopened");
  Actor driver({"subopen", "0", "1", "getpos", "0", "1",             //
                "await", failed.path(), "commup", "getpos", "0", "1",  //
                "await", reopened.path(), "subopen", "0", "1",         //
                "subclose", "subopen", "0", "1", "getpos", "0", "1"});
  ASSERT_EQ(driver.nextInt("subopen"), 0);
  ASSERT_EQ(driver.next("getpos"), "1 0");

  control("drop 1");
  int32_t position = 0;
  EXPECT_EQ(StepperGetPos(0, &position), -1);
  EXPECT_EQ(TKLCommIsUp(), 0);
  const std::size_t framesBefore = frames().size();
  failed.raise();
  EXPECT_EQ(driver.nextInt("commup"), 0);
  EXPECT_EQ(driver.next("getpos"), "0 1");
  EXPECT_EQ(frames().size(), framesBefore);  // nothing was sent on a link known to be down

  EXPECT_EQ(SysEcho(), -1);  // the hub drops its own handle the same way ...
  ASSERT_EQ(TKLOpen(), 0);   // ... so it can open the port again
  reopened.raise();
  EXPECT_EQ(driver.nextInt("subopen"), -1);  // its slot is still its own
  EXPECT_EQ(driver.nextInt("subclose"), 0);
  EXPECT_EQ(driver.nextInt("subopen"), 0);
  EXPECT_EQ(driver.next("getpos"), "1 0");
}

TEST_F(Sharing, AsksTheControllerForItsFirmwareVersionOnceForAllProcesses) {
  Actor driver({"subopen", "0", "1", "version"});
  ASSERT_EQ(driver.nextInt("subopen"), 0);
  EXPECT_EQ(driver.nextInt("version"), 1105);
  EXPECT_EQ(SysGetFWVersion(), 1105);
  EXPECT_EQ(frames(), std::vector<std::string>{"orvelix version"});
}

TEST_F(Sharing, ReportsNoHubOnceTheHubProcessIsGone) {
  EXPECT_EQ(TKLMainIsPresent(), 0);
  Signal never(state_, "never");
  Actor hub({"arrive", "lang", "3082", "await", never.path()});
  ASSERT_EQ(hub.nextInt("arrive"), 0);
  ASSERT_EQ(hub.nextInt("lang"), 0);
  EXPECT_EQ(TKLMainIsPresent(), 1);
  EXPECT_EQ(TKLGetLanguage(), 3082);
  hub.kill();
  EXPECT_EQ(TKLMainIsPresent(), 0);
  Actor nextHub({"arrive", "present", "leave", "present"});
  EXPECT_EQ(nextHub.nextInt("present"), 1);
  EXPECT_EQ(nextHub.nextInt("present"), 0);
}

}  // namespace
}  // namespace linktest

namespace linktest {
namespace {

TEST(SharingWithADeadHub, RefusesASubLinkWhenTheOwnerProcessIsGone) {
  ScopedUserState state;
  SimProcess sim;
  ASSERT_TRUE(sim.ok());
  RecordView others;  // another user of the record keeps it alive past the hub's end
  Signal never(state, "never");
  Actor hub({"open", "await", never.path()});
  ASSERT_EQ(hub.nextInt("open"), 0);
  hub.kill();  // the link flag stays up: nobody closed the port
  Actor driver({"commup", "subopen", "0", "1", "user", "0"});
  EXPECT_EQ(driver.nextInt("commup"), 1);
  EXPECT_EQ(driver.nextInt("subopen"), -2);
  EXPECT_EQ(driver.nextInt("user"), 0);  // a failed sub-link leaves the table as it was
}

TEST(SharingFromALongRuntimeFolder, StillLinksDrivers) {
  ScopedUserState state;
  // Far too long for a socket address of its own.
  const std::string runtime = state.root() + "/" + std::string(120, 'r');
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  SimProcess sim({"--control", state.root() + "/sim.sock"});
  ASSERT_TRUE(sim.ok());
  ASSERT_EQ(TKLOpen(), 0);
  Actor driver({"subopen", "0", "1", "getpos", "0", "2"});
  EXPECT_EQ(driver.nextInt("subopen"), 0);
  EXPECT_EQ(driver.next("getpos"), "2 0");
  TKLClose();
}

// A hub whose port no driver could ever borrow must not report the port as open.
TEST(AHubThatCannotLendItsPort, FailsToOpenAndLeavesThePortToTheNextAttempt) {
  ScopedUserState state;
  SimProcess sim;
  ASSERT_TRUE(sim.ok());
  const std::string socket = orvelix::platform::handleSocketPath(getpid());
  ASSERT_EQ(mkdir(socket.c_str(), 0700), 0);  // something else sits where it would be served
  EXPECT_EQ(TKLOpen(), -6);
  EXPECT_EQ(TKLCommIsUp(), 0);
  RecordView view;
  EXPECT_EQ(view.word(view.record().ownerPid), -1);
  ASSERT_EQ(rmdir(socket.c_str()), 0);
  EXPECT_EQ(TKLOpen(), 0);  // the port was closed, not kept: neither -1 nor refused as busy
  EXPECT_EQ(SysEcho(), 0);
  TKLClose();
}

}  // namespace
}  // namespace linktest
