// The exchange against the simulator: reply matching, noise, carry-over, the link
// going down, with this test process as the hub.
#include <climits>

#include "tkl/tests/link_fixture.h"

namespace linktest {
namespace {

using Exchange = HubWithSimulator;

struct MatchCase {
  const char* reply;  // what the controller sends back to "!step goto 0 99#"
  int32_t result;
};

TEST_F(Exchange, MatchesRepliesToTheirCommand) {
  const MatchCase cases[] = {
      {"!step goto 0 99:1#", 0},
      {"!step goto 0 99#", -1000},             // echo without a value
      {"!step goto 0 99:error 3#", 3},         // the error's number, any sign
      {"!step goto 0 99:error -4#", -4},
      {"!step goto 0 99:error#", 0},           // no digits follow
      {"!step speed 0 5:error -2#", -2},       // another command's negative error
      {"!step speed 0 5:error 5#", -1},        // another command's positive error
      {"!#!step goto 0 99:1#", 0},             // an empty frame before the reply
      {"!ab!step goto 0 99:1#", 0},            // a broken frame before the reply
      {"zz#x!#!ab#!step goto 0 99:1#", 0},     // noise, a lone "!#", a stray frame
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.reply);
    control(std::string("reply ") + c.reply);
    EXPECT_EQ(StepperGoto(0, 99), c.result);
    EXPECT_EQ(TKLCommIsUp(), 1);  // an answered transaction never takes the link down
  }
}

struct ValueCase {
  std::string reply;  // to "!step getpos 0#"
  int32_t value;
  std::string text = reply;  // the reply text as the caller reads it
};

TEST_F(Exchange, ReadsTheValueAfterTheFirstColonSaturatingLongNumbers) {
  using namespace std::string_literals;
  const ValueCase cases[] = {
      {"!step getpos 0:1500#", 1500},
      {"!step getpos 0:-250#", -250},
      {"!step getpos 0:+7#", 7},
      {"!step getpos 0:abc#", 0},
      {"!step getpos 0:2147483647#", INT32_MAX},
      {"!step getpos 0:-2147483648#", INT32_MIN},
      {"!step getpos 0:99999999999999999999#", INT32_MAX},
      {"!step getpos 0:-99999999999999999999#", INT32_MIN},
      // NUL bytes are line noise: they never end the text early nor make a frame.
      {"!step get\0pos 0:1\0" "5#"s, 15, "!step getpos 0:15#"},
      {"!\0#!step getpos 0:7#"s, 7, "!step getpos 0:7#"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.text);
    control("reply " + c.reply);
    const char* text = SendTklConsoleString("!step getpos 0#");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(GetTKLRetStr(), c.text);
    int32_t value = 12345;
    EXPECT_EQ(GetTKLRetVal(&value), 0);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(Exchange, KeepsASecondFrameOfOneReadForTheNextTransaction) {
  control("reply !step getpos 0:1500#!step getpos 0:1600#");
  int32_t value = 0;
  ASSERT_NE(SendTklConsoleString("!step getpos 0#"), nullptr);
  ASSERT_EQ(GetTKLRetVal(&value), 0);
  EXPECT_EQ(value, 1500);
  ASSERT_NE(SendTklConsoleString("!step getpos 0#"), nullptr);
  ASSERT_EQ(GetTKLRetVal(&value), 0);
  EXPECT_EQ(value, 1600);
}

TEST_F(Exchange, FindsTheReplyBehindNoiseOnTheLine) {
  control("noise !#!ab");
  int32_t position = 0;
  EXPECT_EQ(StepperGetPos(0, &position), 0);
  EXPECT_EQ(TKLCommIsUp(), 1);
}

TEST_F(Exchange, SendsTheConsoleTextUnchanged) {
  ASSERT_NE(SendTklConsoleString("!orvelix version#"), nullptr);
  ASSERT_FALSE(frames().empty());
  EXPECT_EQ(frames().back(), "orvelix version");
}

TEST_F(Exchange, TakesTheLinkDownWhenThreeReadsFindNoMatchingReply) {
  control("drop 1");
  int32_t position = 777;
  EXPECT_EQ(StepperGetPos(0, &position), -1);
  EXPECT_EQ(position, 777);
  EXPECT_EQ(TKLCommIsUp(), 0);
  EXPECT_STREQ(GetTKLRetStr(), "");

  // From now on a transaction returns at once, sends nothing and drops our handle,
  // so the port can be opened anew.
  const std::size_t framesBefore = frames().size();
  EXPECT_EQ(SysEcho(), -1);
  EXPECT_EQ(frames().size(), framesBefore);
  EXPECT_EQ(TKLOpen(), 0);
  EXPECT_EQ(SysEcho(), 0);
}

// A send that fails (here: the cable is pulled) leaves two reads, not three. Frames
// carried over from an earlier read show how many reads the transaction made.
TEST_F(Exchange, OnlyReadsTwiceAfterAFailedSend) {
  control("reply !step getpos 0:1#!n1:1#!n2:1#!n3:1#");
  ASSERT_NE(SendTklConsoleString("!step getpos 0#"), nullptr);
  control("unplug");
  EXPECT_EQ(SysEcho(), -1);
  EXPECT_EQ(TKLCommIsUp(), 0);
  char buffer[64];
  EXPECT_EQ(RxTkl(buffer, sizeof buffer), 4);
  EXPECT_STREQ(buffer, "!n3:1#");
}

TEST_F(Exchange, ReadsOneFrameRawWithoutSending) {
  control("reply !step getpos 0:1500#!orvelix echo:1#");
  ASSERT_NE(SendTklConsoleString("!step getpos 0#"), nullptr);
  char buffer[64];
  EXPECT_EQ(RxTkl(buffer, sizeof buffer), 14);  // "orvelix echo:1"
  EXPECT_STREQ(buffer, "!orvelix echo:1#");
}

}  // namespace
}  // namespace linktest
