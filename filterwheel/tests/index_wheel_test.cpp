// An index-marked wheel (mode 1) tick by tick: the simulator's motor stands still (its
// time runs 10,000 times slower), the test sets the position count and the index
// sensor's reading before each tick, and the ticks are run by hand.
#include <QTimer>

#include "common/errores.h"
#include "filterwheel/client_requests.h"
#include "filterwheel/motion_mod.h"
#include "filterwheel/tests/filter_wheel_fixture.h"
#include "runtime/clientobj/client_error.h"

namespace orvelix::filterwheel::test {
namespace {

constexpr int kMark = 1010;
constexpr int kNoMark = 120;

class AnIndexMarkedWheel : public FilterWheelTest {
 protected:
  // Starts in mode 1: the search for slot 1 runs from the first tick on.
  void SetUp() override {
    setSetting("OperatingMode", "1");
    plugController({"--time-scale", "0.0001"});
    startDriver();
    handBox().timer()->stop();
    sim_->frames(true);
  }

  void tickAt(int position, int reading) {
    sim_->control("set pos 0 " + std::to_string(position));
    sim_->control("set analog 1 8 " + std::to_string(reading));
    TimerTick();
  }
  // The sensor clear a little before `position`, and a mark there.
  void markAt(int position) {
    tickAt(position + 5, kNoMark);
    tickAt(position, kMark);
  }
  // The search ends on a first mark within 60 steps of position 0.
  void findSlot1() {
    markAt(40);
    ASSERT_EQ(wheel().CurrentSlot, 1);
    sim_->frames(true);
  }
  // The frames that start a run, give a goto or stop the motor, since the last call.
  std::vector<std::string> runCommands() {
    std::vector<std::string> commands;
    for (std::string& frame : sim_->frames(true)) {
      if (frame == "step setpos 0 1800" || frame == "step goto 0 0" || frame == "step stop 0")
        commands.push_back(std::move(frame));
    }
    return commands;
  }
};

TEST_F(AnIndexMarkedWheel, FindsSlot1ByTwoMarksLessThan60StepsApart) {
  EXPECT_EQ(handBox().timer()->interval(), kMarkCountingTickMs);
  const struct {
    int position, reading;
    std::int32_t lastMarkPos;  // after the tick
  } ticks[] = {
      {1795, kMark, 0},      // under the sensor at the start: the slot the wheel leaves
      {1790, kNoMark, 0},
      {1700, 995, 0},        // 995 is no mark
      {1690, 996, 1690},     // 996 is
      {1685, kMark, 1690},   // the same mark, still under the sensor
      {1680, kNoMark, 1690},
      {1630, kMark, 1630},   // 60 steps on: a mark of its own
      {1620, kNoMark, 1630},
  };
  for (const auto& t : ticks) {
    SCOPED_TRACE(t.position);
    tickAt(t.position, t.reading);
    EXPECT_EQ(wheel().lastMarkPos, t.lastMarkPos);
    EXPECT_TRUE(wheel().slotMotion);
  }
  EXPECT_EQ(GetPosition(), -1);
  tickAt(1571, kMark);  // 59 steps on: slot 1's second mark
  EXPECT_EQ(wheel().CurrentSlot, 1);
  EXPECT_FALSE(wheel().slotMotion);
  EXPECT_EQ(GetPosition(), 0);
  EXPECT_EQ(handBox().timer()->interval(), kIdleTickMs);
  EXPECT_EQ(runCommands(), std::vector<std::string>{"step stop 0"});
}

TEST_F(AnIndexMarkedWheel, TakesAFirstMarkWithin60StepsOfPosition0ForSlot1) {
  findSlot1();
  EXPECT_FALSE(wheel().slotMotion);
  EXPECT_EQ(GetPosition(), 0);
}

// From slot 4 to slot 2 the wheel passes slot 5, slot 1's two marks and slot 2: four.
TEST_F(AnIndexMarkedWheel, CountsTheMarksFromSlotToSlotAndAroundSlot1) {
  findSlot1();
  LetPosition(3);
  EXPECT_EQ(runCommands(), (std::vector<std::string>{"step stop 0", "step setpos 0 1800", "step goto 0 0"}));
  EXPECT_EQ(wheel().marksLeft, 3);
  tickAt(1795, kMark);  // the mark of the slot it leaves
  EXPECT_EQ(wheel().marksLeft, 3);
  markAt(1700);
  markAt(1600);
  EXPECT_EQ(runCommands(), (std::vector<std::string>{"step goto 0 0", "step goto 0 0"}));
  markAt(1500);
  EXPECT_EQ(wheel().CurrentSlot, 4);
  EXPECT_FALSE(wheel().slotMotion);

  LetPosition(1);
  EXPECT_EQ(wheel().marksLeft, 4);
  for (int position : {1700, 1600, 1570}) markAt(position);
  EXPECT_TRUE(wheel().slotMotion);
  EXPECT_EQ(GetPosition(), 3) << "the slot it left, until the move has ended";
  markAt(1400);
  EXPECT_EQ(GetPosition(), 1);
}

// A request during the search (or any move) is kept and started once the wheel knows
// where it stands; the last one wins, and one for the move's own slot drops it.
TEST_F(AnIndexMarkedWheel, GoesToASlotAskedForDuringAMoveOnceThatMoveHasEnded) {
  LetPosition(2);
  LetPosition(3);
  EXPECT_TRUE(runCommands().empty()) << "no run from a slot the wheel has not found yet";
  EXPECT_EQ(wheel().TargetSlot, 1);
  findSlot1();
  EXPECT_TRUE(wheel().slotMotion);
  EXPECT_EQ(wheel().TargetSlot, 4);
  EXPECT_EQ(wheel().marksLeft, 3);
  for (int position : {1700, 1600, 1500}) markAt(position);
  EXPECT_EQ(GetPosition(), 3);

  LetPosition(0);
  LetPosition(2);
  LetPosition(0);  // the running move's own slot again
  markAt(1740);
  markAt(1700);  // slot 1's two marks
  EXPECT_EQ(GetPosition(), 0);
  EXPECT_FALSE(wheel().slotMotion);
}

TEST_F(AnIndexMarkedWheel, SlippingStopsTheMotorAndTheTimerAndSaysSo) {
  handBox().timer()->start(3600 * 1000);  // running, but it does not tick during the test
  tickAt(1790, kNoMark);
  tickAt(0, kNoMark);  // the whole run without slot 1
  EXPECT_EQ(runCommands(), std::vector<std::string>{"step stop 0"});
  EXPECT_FALSE(motor().moving);
  EXPECT_FALSE(wheel().slotMotion);
  EXPECT_FALSE(handBox().timer()->isActive());
  EXPECT_EQ(GetPosition(), -1) << "the wheel turned more than once: its slot is unknown";
  const auto boxes = prompts_.entries();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Problem");
  EXPECT_EQ(boxes[0].text, "Slip problem with the ATIK MFW. Please check its operation\n");
  EXPECT_EQ(boxes[0].icon, "critical");
  EXPECT_EQ(boxes[0].wait, "modeless");

  // Nothing moves any more until the program starts again; a client hears why.
  try {
    LetPosition(1);
    ADD_FAILURE() << "accepted";
  } catch (const orvelix::clientobj::ClientError& error) {
    EXPECT_EQ(error.code(), common::kErrFilterWheelSlip);
    EXPECT_EQ(error.source(), "Orvelix Filter Wheel");
  }
  slotButton(2)->click();
  EXPECT_EQ(prompts_.entries().size(), 2u);
  EXPECT_TRUE(runCommands().empty());
}

// Marks passed while the link was down were not counted: once relinked the wheel finds
// slot 1 again and then goes on to the slot asked for.
TEST_F(AnIndexMarkedWheel, FindsSlot1AgainAfterTheLinkWasLostDuringARun) {
  findSlot1();
  LetPosition(2);
  markAt(1700);
  sim_->control("unplug");
  TimerTick();
  ASSERT_FALSE(wheel().linked);
  ASSERT_TRUE(hub_->waitForShown("ConectadoText", "NOT CONNECTED"));
  sim_->control("replug");
  ASSERT_TRUE(hub_->waitForShown("ConectadoText", "CONNECTED"));
  sim_->frames(true);
  ASSERT_TRUE(waitFor([] {
    TimerTick();
    return wheel().linked;
  }));
  EXPECT_EQ(wheel().CurrentSlot, 0);
  EXPECT_EQ(wheel().TargetSlot, 1);
  EXPECT_EQ(wheel().nextSlot, 3);
  findSlot1();
  EXPECT_EQ(wheel().TargetSlot, 3);
  EXPECT_TRUE(wheel().slotMotion);
}

}  // namespace
}  // namespace orvelix::filterwheel::test
