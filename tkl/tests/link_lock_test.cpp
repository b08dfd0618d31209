// The transaction lock across processes: exclusive, never broken while its holder
// lives, taken over when its holder died.
#include "tkl/tests/link_fixture.h"

namespace linktest {
namespace {

using Lock = HubWithSimulator;

TEST_F(Lock, KeepsTransactionsOfManyProcessesApart) {
  // Interleaved transactions would purge each other's replies and take the link down.
  std::vector<std::unique_ptr<Actor>> drivers;
  for (const char* index : {"0", "1", "2"})
    drivers.push_back(std::make_unique<Actor>(
        std::vector<std::string>{"subopen", index, "1", "getpos", index, "150"}));
  for (auto& d : drivers) EXPECT_EQ(d->nextInt("subopen"), 0);
  for (auto& d : drivers) EXPECT_EQ(d->next("getpos", std::chrono::seconds(60)), "150 0");
  EXPECT_EQ(TKLCommIsUp(), 1);
}

// A datagram transaction to a peer that never answers holds the lock for three
// 5-second waits: a real, live, long holder.
class LockHeldOverDatagrams : public ::testing::Test {
 protected:
  ScopedUserState state_;
  RecordView view_;
  int holderPort_ = FreeUdpPort();
  int waiterPort_ = FreeUdpPort();
  UdpPeer silent_{holderPort_, UdpPeer::Silent};
  UdpPeer answering_{waiterPort_, UdpPeer::WithValue};
  Signal go_{state_, "go"};

  // `script` runs before the holder opens its transport.
  std::unique_ptr<Actor> StartHolder(std::vector<std::string> script = {}) {
    script.insert(script.end(), {"sockparams", "127.0.0.1", silent_.port(), std::to_string(holderPort_),
                                 "sockopen", "send", "!step getpos 0#"});
    auto holder = std::make_unique<Actor>(script);
    EXPECT_EQ(holder->nextInt("sockopen"), 0);
    EXPECT_TRUE(waitUntil([&] { return view_.word(view_.trailer().lockPid) == holder->pid(); }));
    EXPECT_EQ(view_.word(view_.record().busyFlag), 1);
    return holder;
  }
  std::unique_ptr<Actor> StartWaiter() {
    auto waiter = std::make_unique<Actor>(std::vector<std::string>{
        "sockparams", "127.0.0.1", answering_.port(), std::to_string(waiterPort_), "sockopen",
        "await", go_.path(), "send", "!orvelix echo#"});
    EXPECT_EQ(waiter->nextInt("sockopen"), 0);
    go_.raise();
    EXPECT_EQ(waiter->next("await"), "");
    return waiter;
  }
};

TEST_F(LockHeldOverDatagrams, IsTakenOverWhenItsHolderDied) {
  ASSERT_TRUE(view_.ok());
  auto holder = StartHolder();
  auto waiter = StartWaiter();
  // Still waiting while the holder lives ...
  EXPECT_EQ(waiter->next("send", std::chrono::milliseconds(500)), "<no send>");
  EXPECT_TRUE(answering_.received().empty());
  // ... and served well before the holder's 15 s would have run out once it died.
  holder->kill();
  EXPECT_EQ(waiter->next("send", std::chrono::seconds(5)), "!orvelix echo:1#");
  EXPECT_EQ(waiter->wait(), 0);
  EXPECT_EQ(view_.word(view_.trailer().lockPid), 0);
  EXPECT_EQ(view_.word(view_.record().busyFlag), 0);
  EXPECT_EQ(view_.word(view_.record().busyCount), 0);
}

// A process that has run out of descriptors cannot look into /proc; that must never
// make a live process count as dead: not the lock's holder, not the hub.
TEST_F(LockHeldOverDatagrams, IsNeverTakenFromALiveHolderByAWaiterOutOfDescriptors) {
  ASSERT_TRUE(view_.ok());
  auto holder = StartHolder({"arrive"});
  Actor waiter({"sockparams", "127.0.0.1", answering_.port(), std::to_string(waiterPort_), "sockopen",
                "nofiles", "present", "send", "!orvelix echo#"});
  EXPECT_EQ(waiter.nextInt("sockopen"), 0);
  EXPECT_GT(waiter.nextInt("nofiles"), 0);
  EXPECT_EQ(waiter.nextInt("present"), 1);
  EXPECT_EQ(waiter.next("send", std::chrono::milliseconds(1000)), "<no send>");
  EXPECT_EQ(view_.word(view_.trailer().lockPid), holder->pid());
  EXPECT_TRUE(answering_.received().empty());
  holder->kill();
  EXPECT_EQ(waiter.next("send", std::chrono::seconds(5)), "!orvelix echo:1#");
}

TEST_F(LockHeldOverDatagrams, IsNotBlockedByAWaiterThatDiedWhileWaiting) {
  ASSERT_TRUE(view_.ok());
  auto holder = StartHolder();
  // The first waiter publishes itself as the next in turn, then dies.
  auto doomed = StartWaiter();
  // The published waiter's pid is the high half of the trailer's reserved[1..2].
  EXPECT_TRUE(waitUntil([&] { return view_.word(view_.trailer().reserved[2]) == doomed->pid(); }));
  doomed->kill();
  Actor waiter({"sockparams", "127.0.0.1", answering_.port(), std::to_string(waiterPort_), "sockopen",
                "send", "!orvelix echo#"});
  EXPECT_EQ(waiter.nextInt("sockopen"), 0);
  holder->kill();
  EXPECT_EQ(waiter.next("send", std::chrono::seconds(5)), "!orvelix echo:1#");
}

}  // namespace
}  // namespace linktest
