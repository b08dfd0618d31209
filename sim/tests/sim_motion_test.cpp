// Motors move in (scaled) real time; the filter wheel's index sensor follows them.
#include <gtest/gtest.h>

#include <string>

#include "sim/tests/pty_client.h"
#include "testing/sim_process.h"

using namespace orvelix::testing;
using namespace std::chrono_literals;

namespace {

// The value of a reply frame "!<echo>:<value>#".
std::string valueOf(const std::string& frame) {
  const size_t colon = frame.find(':');
  if (colon == std::string::npos || frame.empty() || frame.back() != '#') return "?";
  return frame.substr(colon + 1, frame.size() - colon - 2);
}

class SimMotor : public ::testing::Test {
 protected:
  void start(std::vector<std::string> args) {
    sim_ = std::make_unique<SimProcess>(args);
    ASSERT_TRUE(sim_->ok());
    host_ = std::make_unique<PtyClient>(sim_->devicePath());
    ASSERT_TRUE(host_->ok());
  }
  std::string value(const std::string& command) { return valueOf(host_->ask(command)); }
  int position(int port) { return std::stoi(value("step getpos " + std::to_string(port))); }
  // Moves there and waits (bounded) until the motor stands still.
  void moveTo(int port, int target) {
    ASSERT_EQ(value("step goto " + std::to_string(port) + " " + std::to_string(target)), "0");
    ASSERT_TRUE(waitUntil([&] { return value("step ismoving " + std::to_string(port)) == "0"; }, 10s, 1ms));
  }

  ScopedUserState state_;
  std::unique_ptr<SimProcess> sim_;
  std::unique_ptr<PtyClient> host_;
};

TEST_F(SimMotor, MovesStepByStepAtItsSpeedAndStopsOnTheTarget) {
  start({"--time-scale", "10"});
  ASSERT_EQ(value("step speed 0 20"), "0");  // 2 ms per step at 10x: 1000 steps take 2 s
  ASSERT_EQ(value("step goto 0 1000"), "0");
  EXPECT_EQ(value("step ismoving 0"), "1");
  // Positions only grow, pass through the middle and end exactly on the target.
  int last = 0;
  bool sawMiddle = false;
  ASSERT_TRUE(waitUntil([&] {
    const int p = position(0);
    EXPECT_GE(p, last);
    sawMiddle |= p > 0 && p < 1000;
    last = p;
    return p == 1000;
  }, 20s, 20ms));
  EXPECT_TRUE(sawMiddle);
  EXPECT_EQ(value("step ismoving 0"), "0");
  EXPECT_EQ(position(1), 0) << "the other ports stay put";
}

TEST_F(SimMotor, StopsWhereItIsAndSetPosStopsAndRenumbers) {
  start({"--time-scale", "10"});
  ASSERT_EQ(value("step speed 1 10"), "0");
  ASSERT_EQ(value("step goto 1 -100000"), "0");
  ASSERT_TRUE(waitUntil([&] { return position(1) < -50; }, 10s, 5ms));
  ASSERT_EQ(value("step stop 1"), "0");
  const int stoppedAt = position(1);
  EXPECT_EQ(value("step ismoving 1"), "0");
  EXPECT_EQ(host_->drain(30ms), "");
  EXPECT_EQ(position(1), stoppedAt);

  ASSERT_EQ(value("step goto 1 5000"), "0");
  ASSERT_EQ(value("step setpos 1 77"), "0");
  EXPECT_EQ(value("step ismoving 1"), "0");
  EXPECT_EQ(position(1), 77);
  const std::string state = sim_->control("state");
  EXPECT_NE(state.find(R"("port":1,"position":77,"target":77,"moving":false)"), std::string::npos) << state;
}

TEST_F(SimMotor, WheelSensorShowsEachSlotsMarkAndSlotOnesDoubleMark) {
  // 5 slots of 300 steps; marks 8 wide; slot k's mark at -(k-1)*300; slot 1's second at +30.
  start({"--time-scale", "1000", "--wheel-slots", "5", "--wheel-steps-per-slot", "300", "--mark-width", "8"});
  ASSERT_EQ(value("step speed 0 1"), "0");
  struct Reading {
    int position;
    const char* value;
  };
  const Reading table[] = {
      {0, "1010"},    {7, "1010"},    {8, "120"},     {29, "120"},   {30, "1010"},  {37, "1010"},
      {38, "120"},    {1200, "1010"}, {1207, "1010"}, {1208, "120"}, {900, "1010"}, {600, "1010"},
      {300, "1010"},  {-300, "1010"}, {-1500, "1010"}, {150, "120"}, {-1, "120"},
  };
  for (const auto& r : table) {
    moveTo(0, r.position);
    EXPECT_EQ(value("read an 1 8"), r.value) << "MAIN wheel at " << r.position;
  }
  // The EXP wheel has its own sensor on (1, 7) and its own motor.
  moveTo(1, 150);
  EXPECT_EQ(value("read an 1 7"), "120");
  moveTo(1, 1200);
  EXPECT_EQ(value("read an 1 7"), "1010");
}

TEST_F(SimMotor, WheelTurnedDownMeetsSlotsInOrderWithTheDoubleMarkLast) {
  start({"--time-scale", "1000"});
  ASSERT_EQ(value("step speed 0 1"), "0");
  moveTo(0, 1500);  // one full turn: back on slot 1's first mark
  // Renumbering the motor must not move the marks: they are on the wheel.
  ASSERT_EQ(value("step setpos 0 1800"), "0");
  std::vector<int> risingEdgesAt;
  bool high = std::stoi(value("read an 1 8")) > 995;
  for (int p = 1799; p >= 300; --p) {
    moveTo(0, p);
    const bool now = std::stoi(value("read an 1 8")) > 995;
    if (now && !high) risingEdgesAt.push_back(p);
    high = now;
  }
  // Each mark is met at its top end: slots 2, 3, 4, 5 one slot apart, then slot 1's
  // second mark and, 30 steps on, its first.
  EXPECT_EQ(risingEdgesAt, (std::vector<int>{1507, 1207, 907, 607, 337, 307}));
}

TEST_F(SimMotor, TemperaturesAndAnalogInputsFollowTheControlSocket) {
  start({"--temp-int", "400", "--temp-ext", "-20"});
  EXPECT_EQ(value("read temps 0"), "400");
  EXPECT_EQ(value("read temps 1"), "-20");
  ASSERT_EQ(sim_->control("set temp 1 345"), R"({"ok":true})");
  EXPECT_EQ(value("read temps 1"), "345");
  ASSERT_EQ(sim_->control("set analog 1 8 996"), R"({"ok":true})");
  EXPECT_EQ(value("read an 1 8"), "996");
  ASSERT_EQ(sim_->control("set analog 1 8 off"), R"({"ok":true})");
  EXPECT_EQ(value("read an 1 8"), "1010") << "back to the wheel: position 0 is on slot 1's mark";
  ASSERT_EQ(sim_->control("set pos 2 -42"), R"({"ok":true})");
  EXPECT_EQ(position(2), -42);
  EXPECT_NE(sim_->control("set temp 2 1").find(R"("ok":false)"), std::string::npos);
}

TEST_F(SimMotor, TemperaturesDriftInScaledTimeWhenAskedTo) {
  // 60 raw units per simulated minute at 3600x: 60 units per real second.
  start({"--temp-int", "100", "--temp-ext", "100", "--temp-drift", "60", "--time-scale", "3600"});
  EXPECT_TRUE(waitUntil([&] { return std::stoi(value("read temps 0")) >= 110; }, 10s, 10ms));
  EXPECT_TRUE(waitUntil([&] { return std::stoi(value("read temps 1")) >= 110; }, 10s, 10ms));
  ASSERT_EQ(sim_->control("set temp 0 -500"), R"({"ok":true})");
  EXPECT_LT(std::stoi(value("read temps 0")), -400) << "a set value restarts the drift from there";
}

}  // namespace
