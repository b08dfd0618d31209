// The command set as a host sees it on the pty: one reply frame per command frame.
#include <gtest/gtest.h>

#include "sim/tests/pty_client.h"
#include "testing/sim_process.h"

using namespace orvelix::testing;

namespace {

// One exchange: the command sent inside a frame, and the exact reply frame expected back, echo
// included.
struct Case {
  const char* command;
  const char* reply;
};

// Runs all cases in order against one simulator, so earlier commands set state that later ones
// read: setpos 1 -1500 makes getpos 1 answer -1500, and write dig 1 4 1 makes read dig 1 4 answer
// 1.
void expectReplies(const std::vector<std::string>& simArgs, const std::vector<Case>& cases) {
  ScopedUserState state;
  SimProcess sim(simArgs);
  // ASSERT returns from this helper at once, so no client is opened on a simulator that failed to
  // start.
  ASSERT_TRUE(sim.ok());
  PtyClient host(sim.devicePath());
  ASSERT_TRUE(host.ok());
  for (const auto& c : cases) {
    // EXPECT rather than ASSERT: a wrong reply is reported with its command, and the remaining
    // cases still run.
    EXPECT_EQ(host.ask(c.command), c.reply) << "command: " << c.command;
  }
  // After the last reply, 50 ms of silence shows that no command produced a second frame.
  EXPECT_EQ(host.drain(std::chrono::milliseconds(50)), "") << "nothing unsolicited";
}

TEST(TheApplicationFirmware, AnswersEveryCommandWithItsEchoAndAValue) {
  // The version given with --version is what orvelix version reports.
  expectReplies({"--version", "2123"},
                {
                    {"orvelix version", "!orvelix version:2123#"},
                    {"orvelix echo", "!orvelix echo:ok#"},
                    // The echo keeps the case it came in; matching ignores it.
                    {"STEP MOVEPOW 0 50", "!STEP MOVEPOW 0 50:0#"},
                    {"step stoppow 1 1024", "!step stoppow 1 1024:0#"},
                    {"step speed 2 7", "!step speed 2 7:0#"},
                    {"step wiremode 0 1", "!step wiremode 0 1:0#"},
                    {"step model 0 3", "!step model 0 3:0#"},
                    {"step halfstep 0 1", "!step halfstep 0 1:0#"},
                    {"step lsw 0 2 -5", "!step lsw 0 2 -5:0#"},
                    {"step setpos 1 -1500", "!step setpos 1 -1500:0#"},
                    {"step getpos 1", "!step getpos 1:-1500#"},
                    {"step ismoving 1", "!step ismoving 1:0#"},
                    {"step stop 1", "!step stop 1:0#"},
                    {"read temps 0", "!read temps 0:511#"},
                    {"read temps 1", "!read temps 1:334#"},
                    {"write dig 1 4 1", "!write dig 1 4 1:0#"},
                    {"read dig 1 4", "!read dig 1 4:1#"},
                    {"read an 0 3", "!read an 0 3:0#"},
                    {"relio rlset 0 2 1", "!relio rlset 0 2 1:1#"},
                    {"relio rldgrd 0 2", "!relio rldgrd 0 2:1#"},
                    {"relio rlchg 0 2", "!relio rlchg 0 2:0#"},
                    {"relio snanrd 1 1", "!relio snanrd 1 1:0#"},
                    {"relio sndgrd 1 1", "!relio sndgrd 1 1:0#"},
                });
}

// The cases group the error numbers. 1 is for a command this firmware lacks, including the
// boot-code stofb and writefb. 2 is for a missing or extra argument, a non-number or one too
// large. 3 is for a value out of range, and 5 is for bootfrom 4096.
TEST(TheApplicationFirmware, RefusesBadCommandsWithNumberedErrors) {
  expectReplies({},
                {
                    {"step jump 0", "!step jump 0:error 1#"},
                    {"hello", "!hello:error 1#"},
                    {"orvelix stofb 0 bcoopp", "!orvelix stofb 0 bcoopp:error 1#"},  // boot code only
                    {"orvelix writefb 1114112", "!orvelix writefb 1114112:error 1#"},
                    {"step goto 0", "!step goto 0:error 2#"},
                    {"step goto 0 1 2", "!step goto 0 1 2:error 2#"},
                    {"step goto 0 12x", "!step goto 0 12x:error 2#"},
                    {"step goto 0 99999999999", "!step goto 0 99999999999:error 2#"},
                    {"step goto 3 10", "!step goto 3 10:error 3#"},
                    {"step getpos -1", "!step getpos -1:error 3#"},
                    {"step movepow 0 1025", "!step movepow 0 1025:error 3#"},
                    {"step halfstep 0 2", "!step halfstep 0 2:error 3#"},
                    {"write dig 0 8 1", "!write dig 0 8 1:error 3#"},
                    {"write dig 0 1 2", "!write dig 0 1 2:error 3#"},
                    {"read temps 2", "!read temps 2:error 3#"},
                    {"relio rlset 4 0 1", "!relio rlset 4 0 1:error 3#"},
                    {"orvelix samba 2", "!orvelix samba 2:error 3#"},
                    {"orvelix bootfrom 4096", "!orvelix bootfrom 4096:error 5#"},
                });
}

TEST(TheBootCode, KnowsOnlyTheFirmwareCommands) {
  // In boot mode, version 3040 is reported as 13040, and the motor and sensor commands are
  // unknown.
  expectReplies({"--boot", "--version", "3040"},
                {
                    {"orvelix version", "!orvelix version:13040#"},
                    {"orvelix echo", "!orvelix echo:ok#"},
                    {"step getpos 0", "!step getpos 0:error 1#"},
                    {"read temps 0", "!read temps 0:error 1#"},
                    // The reply puts "0" where the chunk's letters were.
                    {"orvelix stofb 0 bcoopp", "!orvelix stofb 0 0:1#"},
                    {"orvelix stofb 64 bcoopo", "!orvelix stofb 64 0:error 4#"},   // checksum off by one
                    {"orvelix stofb 64 bcoopz", "!orvelix stofb 64 0:error 4#"},   // not a nibble letter
                    {"orvelix stofb 64 bcoop", "!orvelix stofb 64 0:error 4#"},    // odd letter count
                    {"orvelix stofb 256 bcoopp", "!orvelix stofb 256 0:error 5#"}, // beyond the page
                    {"orvelix stofb 0", "!orvelix stofb 0:error 2#"},
                    {"orvelix writefb 1114113", "!orvelix writefb 1114113:error 5#"},
                    {"orvelix writefb 1048576", "!orvelix writefb 1048576:error 5#"},  // the boot code's own pages
                    {"orvelix writefb 1114112", "!orvelix writefb 1114112:0#"},
                });
}

// All garbage goes to one simulator in turn. Each piece is followed by a real command, and a
// correct reply shows the reader recovered.
TEST(TheFrameReader, SkipsNoiseRestartsOnBangAndDropsEmptyOrOverlongFrames) {
  ScopedUserState state;
  SimProcess sim;
  ASSERT_TRUE(sim.ok());
  PtyClient host(sim.devicePath());
  ASSERT_TRUE(host.ok());
  struct Garbage {
    std::string bytes;
    const char* reply;  // what the frame after the garbage gets
  };
  // Every byte value except the two frame delimiters, so this garbage can neither open nor close a
  // frame.
  std::string binary;
  for (int i = 0; i < 256; ++i)
    if (i != '!' && i != '#') binary += static_cast<char>(i);
  const std::vector<Garbage> cases = {
      {"noise without frames", "!orvelix echo:ok#"},
      {"!#", "!orvelix echo:ok#"},
      {"!step getp", "!orvelix echo:ok#"},               // abandoned half frame
      {"!" + std::string(5000, 'x') + "#", "!orvelix echo:ok#"},  // overlong, dropped whole
      {"!" + std::string(300, 'y'), "!orvelix echo:ok#"},         // overlong and never ended
      {binary, "!orvelix echo:ok#"},
  };
  // ASSERT on send: if the bytes cannot be written, the ask that follows would test nothing.
  for (const auto& g : cases) {
    ASSERT_TRUE(host.send(g.bytes));
    EXPECT_EQ(host.ask("orvelix echo"), g.reply) << "after " << g.bytes.size() << " bytes of garbage";
  }
  // Binary bytes inside a frame are a command the controller does not know.
  EXPECT_EQ(host.ask(std::string("\x01\xff\x80", 3)), std::string("!\x01\xff\x80:error 1#", 13));
  // The 13-byte reply above is '!', the three raw bytes and ':error 1#'. A normal command
  // afterwards shows that the binary frame did not disturb the reader.
  EXPECT_EQ(host.ask("step getpos 0"), "!step getpos 0:0#");
}

// The frame log holds commands as received and keeps their case, as READ TEMPS 1 shows.
TEST(TheFrameLog, RecordsEveryReceivedFrameInOrderAndCanBeCleared) {
  ScopedUserState state;
  SimProcess sim;
  ASSERT_TRUE(sim.ok());
  PtyClient host(sim.devicePath());
  // Each ask returns only after its reply, so both frames are logged before the log is read. Only
  // a non-empty reply is checked here.
  ASSERT_FALSE(host.ask("step getpos 0").empty());
  ASSERT_FALSE(host.ask("READ TEMPS 1").empty());
  // The whole JSON text is compared, so field order and spacing matter.
  EXPECT_EQ(sim.control("frames"), R"({"ok":true,"frames":["step getpos 0","READ TEMPS 1"]})");
  EXPECT_EQ(sim.control("frames clear"), R"({"ok":true})");
  EXPECT_EQ(sim.control("frames"), R"({"ok":true,"frames":[]})");
}

// Help prints its usage line first and exits 0; each refused option exits 2.
TEST(TheCommandLine, PrintsHelpAndRefusesUnknownOptions) {
  ScopedUserState state;
  ChildProcess help({binPath("orvelix-sim"), "--help"}, true);
  std::string line;
  ASSERT_TRUE(help.readLine(line));
  EXPECT_EQ(line, "Usage: orvelix-sim [options]");
  EXPECT_EQ(help.wait(), 0);
  // An unknown option, an option without its value, and values out of range or not numbers: a zero
  // time scale, a non-numeric version and a zero mark width.
  for (const char* bad : {"--bogus", "--time-scale", "--time-scale=0", "--version=abc", "--mark-width=0"}) {
    ChildProcess refused({binPath("orvelix-sim"), bad}, true);
    EXPECT_EQ(refused.wait(), 2) << bad;
  }
}

}  // namespace
