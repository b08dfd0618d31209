#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <sys/ioctl.h>
#include <fcntl.h>
#include <termios.h>
#include <thread>
#include <vector>

#include "platform/serial.h"
#include "platform/tests/io_pty.h"
#include "testing/testing.h"

namespace serial = orvelix::platform::serial;
using orvelix::testing::Pty;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

namespace {

constexpr serial::Timeouts kLibraryTimeouts{20, 4, 100, 2, 50};

class ASerialPort : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    fd = serial::openPort(pty.slavePath(), true);
    ASSERT_GE(fd, 0);
  }
  void TearDown() override { serial::closePort(fd); }

  // Waits until the device side has input queued, so a purge has something to discard.
  bool inputQueued(int count) const {
    return orvelix::testing::waitUntil([&] {
      int queued = 0;
      return ioctl(fd, FIONREAD, &queued) == 0 && queued >= count;
    });
  }

  orvelix::testing::ScopedUserState state;
  Pty pty;
  int fd = -1;
};

long elapsedMs(Clock::time_point since) {
  return static_cast<long>(std::chrono::duration_cast<milliseconds>(Clock::now() - since).count());
}

struct Chunk {
  int delayMs;  // after the previous chunk (or the start of the read)
  std::string bytes;
};

struct ReadCase {
  const char* what;
  serial::Timeouts timeouts;
  std::size_t size;
  std::vector<Chunk> chunks;
  std::string expected;
  long minMs;  // the read must not end before this
  long maxMs;  // generous: only shows that a later time-out did not apply
};

// Every case's maximum lies far below the time-out that would apply if the rule
// under test were broken, so a loaded machine cannot turn a pass into a fail.
const ReadCase kReadCases[] = {
    {"total time-out with no data", {20, 4, 100, 0, 0}, 10, {}, "", 140, 1500},
    // The interval dwarfs the feeder's gap, so a stalled feeder still lands inside it.
    {"interval time-out after the last byte", {1000, 0, 60000, 0, 0}, 64,
     {{0, "abc"}, {10, "de"}}, "abcde", 1000, 30000},
    {"early return on a complete frame", {0, 0, 4000, 0, 0}, 128,
     {{0, "!step getpos 0:1500#"}}, "!step getpos 0:1500#", 0, 2500},
    {"frame completed by a later chunk", {0, 0, 4000, 0, 0}, 128,
     {{0, "noise!ab"}, {30, "c#"}}, "noise!abc#", 30, 2500},
    {"lone !# is not a frame", {0, 0, 300, 0, 0}, 128, {{0, "!#"}}, "!#", 300, 2500},
    {"frame after a lone !#", {0, 0, 4000, 0, 0}, 128, {{0, "x!#!v#"}}, "x!#!v#", 0, 2500},
    {"an open frame waits for its end", {0, 0, 300, 0, 0}, 128, {{0, "!abc"}}, "!abc", 300, 2500},
    {"size bytes end the read", {0, 0, 4000, 0, 0}, 4, {{0, "abcdefg"}}, "abcd", 0, 2500},
    {"all-zero time-outs wait for size bytes", {0, 0, 0, 0, 0}, 5, {{0, "ab"}, {100, "cde"}},
     "abcde", 100, 5000},
};

}  // namespace

TEST_F(ASerialPort, ReadEndsAsItsTimeoutsAndFramesSay) {
  for (const auto& c : kReadCases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(serial::purge(fd, true, true));
    ASSERT_TRUE(serial::setTimeouts(fd, c.timeouts));
    std::thread feeder([&] {
      for (const auto& chunk : c.chunks) {
        std::this_thread::sleep_for(milliseconds(chunk.delayMs));
        pty.send(chunk.bytes);
      }
    });
    std::string buffer(c.size, '\0');
    auto start = Clock::now();
    long n = serial::readPort(fd, buffer.data(), c.size);
    long took = elapsedMs(start);
    feeder.join();
    ASSERT_GE(n, 0);
    EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(n)), c.expected);
    EXPECT_GE(took, c.minMs);
    EXPECT_LE(took, c.maxMs);
  }
}

TEST_F(ASerialPort, PassesEveryByteUnchangedBothWays) {
  ASSERT_TRUE(serial::setTimeouts(fd, {0, 0, 2000, 2, 50}));
  // CR, LF, XON, XOFF, ^C, ^D, DEL and a high byte: any cooked setting would alter one.
  const std::string bytes("a\r\nb\x11\x13\x03\x04\x7f\xe9z", 11);
  EXPECT_EQ(serial::writePort(fd, bytes.data(), bytes.size()), static_cast<long>(bytes.size()));
  EXPECT_EQ(pty.receive(bytes.size()), bytes);

  ASSERT_TRUE(pty.send(bytes));
  std::string buffer(bytes.size(), '\0');
  EXPECT_EQ(serial::readPort(fd, buffer.data(), buffer.size()), static_cast<long>(bytes.size()));
  EXPECT_EQ(buffer, bytes);
}

TEST_F(ASerialPort, WriteStopsAtItsTotalTimeoutWhenNobodyReads) {
  ASSERT_TRUE(serial::setTimeouts(fd, {0, 0, 0, 0, 200}));
  const std::string block(1 << 20, 'x');  // far more than the pty buffers
  auto start = Clock::now();
  long n = serial::writePort(fd, block.data(), block.size());
  EXPECT_GE(n, 0);
  EXPECT_LT(n, static_cast<long>(block.size()));
  EXPECT_GE(elapsedMs(start), 200);
  EXPECT_LT(elapsedMs(start), 5000);
}

TEST_F(ASerialPort, PurgeDiscardsPendingInput) {
  ASSERT_TRUE(serial::setTimeouts(fd, {20, 0, 100, 0, 0}));
  ASSERT_TRUE(pty.send("stale bytes"));
  ASSERT_TRUE(inputQueued(11));
  ASSERT_TRUE(serial::purge(fd, true, false));
  ASSERT_TRUE(pty.send("!new#"));
  char buffer[32] = {};
  EXPECT_EQ(serial::readPort(fd, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "!new#");
}

TEST_F(ASerialPort, KeepsLineSettingsAndRefusesUnknownOnes) {
  // A pty always keeps 8 data bits without parity, so only speed and stop bits vary.
  const serial::LineSettings cases[] = {{115200, 8, 'N', 1}, {9600, 8, 'N', 2}, {57600, 8, 'N', 1}};
  for (const auto& wanted : cases) {
    ASSERT_TRUE(serial::setLineSettings(fd, wanted));
    serial::LineSettings got;
    ASSERT_TRUE(serial::getLineSettings(fd, got));
    EXPECT_EQ(got.baud, wanted.baud);
    EXPECT_EQ(got.dataBits, wanted.dataBits);
    EXPECT_EQ(got.parity, wanted.parity);
    EXPECT_EQ(got.stopBits, wanted.stopBits);
  }
  EXPECT_FALSE(serial::setLineSettings(fd, {12345, 8, 'N', 1}));
  EXPECT_FALSE(serial::setLineSettings(fd, {115200, 9, 'N', 1}));
  EXPECT_FALSE(serial::setLineSettings(fd, {115200, 8, 'X', 1}));
}

TEST_F(ASerialPort, IsExclusiveOnlyWhileItsOpenerHoldsIt) {
  int exclusive = 0;
  ASSERT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0);
  EXPECT_NE(exclusive, 0);
  int borrowed = fcntl(fd, F_DUPFD_CLOEXEC, 0);  // shares the open file, like a duplicate
  ASSERT_GE(borrowed, 0);
  serial::closePort(borrowed);
  ASSERT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0);
  EXPECT_NE(exclusive, 0);
  serial::closePort(fd);
  fd = serial::openPort(pty.slavePath(), false);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
}

TEST_F(ASerialPort, ForgetsItsTimeoutsWhenClosed) {
  ASSERT_TRUE(serial::setTimeouts(fd, kLibraryTimeouts));
  EXPECT_EQ(serial::getTimeouts(fd).readTotalConstant, 100u);
  EXPECT_EQ(serial::getTimeouts(fd).writeTotalMultiplier, 2u);
  const int oldNumber = fd;
  serial::closePort(fd);
  fd = serial::openPort(pty.slavePath(), true);
  ASSERT_EQ(fd, oldNumber);  // the lowest free number comes back
  EXPECT_EQ(serial::getTimeouts(fd).readTotalConstant, 0u);
  EXPECT_EQ(serial::getTimeouts(fd).readInterval, 0u);
}

TEST_F(ASerialPort, ClearsItsErrorStateAndStaysUsable) {
  ASSERT_TRUE(serial::setTimeouts(fd, kLibraryTimeouts));
  EXPECT_TRUE(serial::clearError(fd));
  ASSERT_EQ(tcflow(fd, TCOOFF), 0);  // output suspended, as by a stray stop request
  EXPECT_TRUE(serial::clearError(fd));
  EXPECT_EQ(serial::writePort(fd, "!a#", 3), 3);
  EXPECT_EQ(pty.receive(3), "!a#");
  EXPECT_FALSE(serial::clearError(-1));
}

TEST_F(ASerialPort, ReportsAHangupInsteadOfWaiting) {
  ASSERT_TRUE(serial::setTimeouts(fd, {0, 0, 0, 0, 0}));
  pty.closeMaster();
  char buffer[16];
  auto start = Clock::now();
  EXPECT_EQ(serial::readPort(fd, buffer, sizeof buffer), -1);
  EXPECT_LT(elapsedMs(start), 5000);
  EXPECT_EQ(serial::writePort(fd, "!a#", 3), -1);
}

TEST(ASerialPortPath, ThatIsNoTerminalIsRefused) {
  orvelix::testing::ScopedUserState state;
  EXPECT_EQ(serial::openPort("/dev/null", false), -1);
  EXPECT_EQ(serial::openPort("/nonexistent/tty", false), -1);
}
