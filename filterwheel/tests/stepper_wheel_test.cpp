// A stepper-driven wheel (mode 0) against the simulator: slot moves to taught positions,
// what a client may ask for, and the slot reported only where the motor really stands,
// also across a pulled cable and when a request turns the wheel back.
#include "filterwheel/client_requests.h"
#include "filterwheel/motion_mod.h"
#include "filterwheel/tests/filter_wheel_fixture.h"
#include "runtime/clientobj/client_error.h"

namespace orvelix::filterwheel::test {
namespace {

using orvelix::clientobj::ClientError;

// The taught slots of these tests: 1, 2 and 3; the driver starts at 25000, slot 1.
const std::vector<int> kTaught = {25000, 25300, 25600};

class AStepperWheel : public FilterWheelTest {
 protected:
  void SetUp() override {
    teach(kTaught);
    plugController();
    startDriver();
    motorCommands();
  }
  // The taught slot the motor stands at by its position count; 0 at none.
  int slotOfMotor() {
    const std::int32_t position = motor().position;
    for (std::size_t i = 0; i < kTaught.size(); ++i)
      if (kTaught[i] == position) return static_cast<int>(i) + 1;
    return 0;
  }
  // Ticks by hand while the timer is stopped, for what must not happen on any tick.
  static void tick(int times) {
    for (int i = 0; i < times; ++i) TimerTick();
  }
};

TEST_F(AStepperWheel, GoesToATaughtSlotAndReportsItOnlyOnArrival) {
  LetPosition(2);
  EXPECT_EQ(GetPosition(), 0) << "the previous slot until the poll sees the motor arrive";
  EXPECT_EQ(motorCommands(), (std::vector<std::string>{"step speed 0 10", "step goto 0 25600"}));
  ASSERT_TRUE(waitUntilSettled());
  EXPECT_EQ(GetPosition(), 2);
  EXPECT_EQ(slotOfMotor(), 3);
  EXPECT_TRUE(waitFor([this] { return shown("txtCurPos") == "3"; }));
  // What a driver killed now would start again from.
  EXPECT_EQ(setting("Position"), "25600");
  EXPECT_EQ(setting("CurrentSlot"), "3");
}

// A slot button pressed while unlinked: no goto reached the controller, so the wheel
// has not arrived, however many ticks pass; relinked, it goes there.
TEST_F(AStepperWheel, ReachesTheSlotAButtonAskedForWhileUnlinkedOnlyOnceItIsThere) {
  handBox().timer()->stop();
  sim_->control("unplug");
  tick(1);
  ASSERT_FALSE(wheel().linked);
  slotButton(1)->click();
  tick(3);
  EXPECT_EQ(wheel().CurrentSlot, 1);
  EXPECT_EQ(shown("txtCurPos"), "-");
  EXPECT_EQ(motor().position, 25000);

  sim_->control("replug");
  handBox().timer()->start();
  ASSERT_TRUE(waitUntilSettled());
  EXPECT_EQ(slotOfMotor(), 2);
  EXPECT_EQ(GetPosition(), 1);
}

// The link drops just before a client's goto: the goto is lost on the way, and the
// driver sends it again once it can read the position.
TEST_F(AStepperWheel, SendsAGotoLostToALinkDropAgainOnceRelinked) {
  handBox().timer()->stop();
  sim_->control("unplug");
  LetPosition(1);  // still linked as far as the driver knows
  tick(3);
  EXPECT_FALSE(wheel().linked);
  EXPECT_EQ(wheel().CurrentSlot, 1);

  sim_->control("replug");
  handBox().timer()->start();
  ASSERT_TRUE(waitUntilSettled());
  EXPECT_EQ(slotOfMotor(), 2);
  EXPECT_EQ(GetPosition(), 1);
}

// Leaving slot 1 for slot 3, a request for slot 1 turns the wheel back; a request for
// the slot already asked for changes nothing.
TEST_F(AStepperWheel, TurnsBackWhenAskedForTheSlotItIsLeaving) {
  LetPosition(2);
  LetPosition(2);
  LetPosition(0);
  EXPECT_EQ(motorCommands(), (std::vector<std::string>{"step speed 0 10", "step goto 0 25600", "step speed 0 10",
                                                       "step goto 0 25000"}));
  ASSERT_TRUE(waitUntilSettled());
  EXPECT_EQ(slotOfMotor(), 1);
  EXPECT_EQ(GetPosition(), 0);

  LetPosition(0);  // where it stands, with no move pending: nothing at all
  EXPECT_TRUE(motorCommands().empty());
}

// Every slot a client can name that the wheel cannot reach: error 9 and no motion.
TEST_F(AStepperWheel, RefusesSlotsItCannotReachWithoutMoving) {
  const std::int16_t refused[] = {-32768, -2, 3 /* slot 4, untaught */, 8, 9, 32767};
  for (const std::int16_t position : refused) {
    SCOPED_TRACE(position);
    try {
      LetPosition(position);
      ADD_FAILURE() << "accepted";
    } catch (const ClientError& error) {
      EXPECT_EQ(error.code(), kErrSubscriptOutOfRange);
      EXPECT_EQ(error.source(), "OrvelixFW");
      EXPECT_EQ(error.description(), "Subscript out of range");
    }
  }
  EXPECT_FALSE(wheel().slotMotion);
  EXPECT_TRUE(motorCommands().empty());
  EXPECT_EQ(GetPosition(), 0);
}

TEST_F(AStepperWheel, KeepsNamesAndRefusesOnesTheSettingsCannotHold) {
  EXPECT_EQ(GetNames(8), "");
  LetNames(8, "Dark");
  EXPECT_EQ(GetNames(8), "Dark");
  for (const std::int16_t index : {-1, 9, 32767}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(GetNames(index), ClientError);
    EXPECT_THROW(LetNames(index, "x"), ClientError);
  }
  for (const std::string& name : {std::string(10000, 'O'), std::string("two\nlines")}) {
    try {
      LetNames(2, name);
      ADD_FAILURE() << "accepted";
    } catch (const ClientError& error) {
      EXPECT_EQ(error.code(), kErrInvalidArgument);
    }
  }
  EXPECT_EQ(GetNames(2), "Filter 2");
}

// Closing the hand box during a goto stops the motor where it is and keeps that
// position; the slot it was going to is not taken for reached.
TEST_F(AStepperWheel, ClosedDuringAMoveStopsTheMotorAndKeepsItsPosition) {
  LetPosition(2);
  handBox().close();  // the motor has just set off
  const SimMotor stopped = motor();
  EXPECT_FALSE(stopped.moving);
  EXPECT_EQ(setting("Position"), std::to_string(stopped.position));
  EXPECT_EQ(setting("CurrentSlot"), stopped.position == 25600 ? "3" : "0");
}

// The EXP build: its own settings section, title and port.
TEST_F(FilterWheelTest, TheExpBuildDrivesTheWheelOnTheExpPort) {
  wheel().build = &kExpBuild;
  teach(kTaught);
  plugController();
  startDriver(kExpBuild);
  EXPECT_EQ(handBox().windowTitle(), "EXP Orvelix Carrowin");
  sim_->frames(true);
  LetPosition(1);
  ASSERT_TRUE(waitUntilSettled(1));
  EXPECT_EQ(motor(1).position, 25300);
  EXPECT_EQ(motor(0).position, 0);
  EXPECT_EQ(motorCommands(), (std::vector<std::string>{"step speed 1 10", "step goto 1 25300"}));
}

}  // namespace
}  // namespace orvelix::filterwheel::test
