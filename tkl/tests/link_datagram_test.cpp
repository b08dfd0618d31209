// The datagram transport against a UDP peer on loopback, with the library in this process.
#include <cstring>

#include "tkl/tests/link_fixture.h"

namespace linktest {
namespace {

// Each test gets its own user state and a loopback UDP port for the library to listen on. Members
// start in declaration order, so localPort_ is set before local_ copies it as text. TearDown
// closes the transport after a failed assertion too, and it ignores the result because some tests
// have already closed it.
class Datagram : public ::testing::Test {
 protected:
  void TearDown() override { TKLSockClose(); }
  ScopedUserState state_;
  int localPort_ = FreeUdpPort();
  std::string local_ = std::to_string(localPort_);
};

TEST_F(Datagram, ExchangesFramesWithThePeer) {
  UdpPeer peer(localPort_, UdpPeer::WithValue);
  ASSERT_EQ(TKLSockSetParams("127.0.0.1", peer.port().c_str(), local_.c_str()), 0);
  ASSERT_EQ(TKLSockOpen(), 0);
  EXPECT_EQ(TKLCommIsUp(), 1);
  const char* reply = SendTklConsoleString("!step getpos 0#");
  ASSERT_NE(reply, nullptr);
  EXPECT_STREQ(reply, "!step getpos 0:1#");
  int32_t position = 0;
  EXPECT_EQ(StepperGetPos(1, &position), 0);
  EXPECT_EQ(position, 1);
  // The peer logs each frame exactly as sent, with its "!" and "#". This shows that
  // StepperGetPos(1, ...) goes out as "!step getpos 1#".
  EXPECT_EQ(peer.received(), (std::vector<std::string>{"!step getpos 0#", "!step getpos 1#"}));
  EXPECT_EQ(TKLSockClose(), 0);
  EXPECT_EQ(TKLCommIsUp(), 0);
  // A second close after a successful one is refused, just as a close with nothing open is.
  EXPECT_EQ(TKLSockClose(), -1);
}

TEST_F(Datagram, RefusesToCloseWhatWasNeverOpened) { EXPECT_EQ(TKLSockClose(), -1); }

TEST_F(Datagram, LeavesTheLinkUpWhenNoReplyMatches) {
  // Attempts 1 and 2 only read, so the peer sends all three answers at once.
  UdpPeer peer(localPort_, [](const std::string&) {
    return std::vector<std::string>{"!other:1#", "!other:2#", "!other:3#"};
  });
  ASSERT_EQ(TKLSockSetParams("127.0.0.1", peer.port().c_str(), local_.c_str()), 0);
  ASSERT_EQ(TKLSockOpen(), 0);
  // None of the three datagrams answers "orvelix echo", so the send returns null. Unlike a silent
  // serial line, this leaves the link up.
  EXPECT_EQ(SendTklConsoleString("!orvelix echo#"), nullptr);
  EXPECT_EQ(TKLCommIsUp(), 1);
}

// The peer sends the matching reply and then two extra datagrams, which are still waiting when
// RxTkl reads them below.
TEST_F(Datagram, ReceivesRawDatagramsWithinTheCallersBuffer) {
  UdpPeer peer(localPort_, [](const std::string& frame) {
    return std::vector<std::string>{frame.substr(0, frame.size() - 1) + ":1#", "!extra:5#",
                                    "!a-longer-datagram#"};
  });
  ASSERT_EQ(TKLSockSetParams("127.0.0.1", peer.port().c_str(), local_.c_str()), 0);
  ASSERT_EQ(TKLSockOpen(), 0);
  ASSERT_NE(SendTklConsoleString("!orvelix echo#"), nullptr);
  char buffer[64];
  // 9 is strlen("!extra:5#"), the whole datagram.
  EXPECT_EQ(RxTkl(buffer, sizeof buffer), 9);
  EXPECT_STREQ(buffer, "!extra:5#");
  struct {
    char small[5];
    char guard[8];
  } bounded;
  std::memset(&bounded, 'Z', sizeof bounded);
  // With 5 bytes, 4 characters and the terminator fit: "!a-l", return 4. The unchanged guard shows
  // that nothing was written past the buffer.
  EXPECT_EQ(RxTkl(bounded.small, sizeof bounded.small), 4);
  EXPECT_STREQ(bounded.small, "!a-l");
  EXPECT_EQ(std::string(bounded.guard, sizeof bounded.guard), std::string(8, 'Z'));
}

// A sixteen-character text or a null host is refused with -1, and each refusal keeps the settings
// already made, as the open and send below show.
TEST_F(Datagram, KeepsItsSettingsWhenGivenTextsThatDoNotFit) {
  UdpPeer peer(localPort_, UdpPeer::WithValue);
  ASSERT_EQ(TKLSockSetParams("127.0.0.1", peer.port().c_str(), local_.c_str()), 0);
  const std::string sixteen(16, '1');
  EXPECT_EQ(TKLSockSetParams(sixteen.c_str(), "1", "1"), -1);
  EXPECT_EQ(TKLSockSetParams("127.0.0.1", sixteen.c_str(), "1"), -1);
  EXPECT_EQ(TKLSockSetParams("127.0.0.1", "1", sixteen.c_str()), -1);
  EXPECT_EQ(TKLSockSetParams(nullptr, "1", "1"), -1);
  ASSERT_EQ(TKLSockOpen(), 0);  // with the settings made before
  EXPECT_NE(SendTklConsoleString("!orvelix echo#"), nullptr);
}

// Setting parameters only checks that the texts fit. Bad values come to light at open: a host that
// does not parse, a port that is not a number, 70000 (above 65535) and empty texts. A failed open
// leaves the link down and nothing to close.
TEST_F(Datagram, FailsToOpenOnSettingsThatMakeNoAddress) {
  const struct {
    const char* host;
    const char* remote;
    const char* local;
  } cases[] = {
      {"not-an-address", "5000", local_.c_str()},
      {"127.0.0.1", "port", local_.c_str()},
      {"127.0.0.1", "5000", "70000"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    ASSERT_EQ(TKLSockSetParams(c.host, c.remote, c.local), 0);
    EXPECT_EQ(TKLSockOpen(), -1);
    EXPECT_EQ(TKLCommIsUp(), 0);
    EXPECT_EQ(TKLSockClose(), -1);
  }
}

}  // namespace
}  // namespace linktest
