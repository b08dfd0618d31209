/*
 * Runs each device command of the library against the simulator and checks the exact text frame
 * that reaches it, the reply values copied into output pointers and how refusals come back. Every
 * test starts from a freshly opened port with the frame log cleared by the fixture, so frames()
 * lists only what the test itself sent. Outputs start at a sentinel, so a test can tell an output
 * that was written from one left alone.
 */
#include <functional>
#include <string>
#include <vector>

#include "tkl/tests/commands_sim_fixture.h"

namespace {

using tkltest::WithSimulator;

// Sentinel that none of the replies in these tests carry, so an output still holding it proves the
// call did not write it.
constexpr int32_t kUntouched = -777777;

struct FrameCase {
  const char* frame;  // what must go out on the line
  // Returns the command's result; the readers' lambdas capture v by reference so their output has
  // somewhere to go.
  std::function<int32_t()> call;
};

class ADeviceCommand : public WithSimulator {};

TEST_F(ADeviceCommand, GoesOutAsOneLowerCaseFrameAndSucceeds) {
  int32_t v = 0;
  const std::vector<FrameCase> cases = {
      {"orvelix echo", [] { return SysEcho(); }},
      {"step goto 1 -1500", [] { return StepperGoto(1, -1500); }},
      {"step getpos 1", [&] { return StepperGetPos(1, &v); }},
      {"step setpos 0 2147483647", [] { return StepperSetPos(0, 2147483647); }},
      {"step speed 0 20", [] { return StepperSetSpeed(0, 20); }},
      {"step wiremode 1 2", [] { return StepperSetWireMode(1, 2); }},
      {"step movepow 0 50", [] { return StepperSetMovePow(0, 50); }},
      {"step stoppow 1 1024", [] { return StepperSetStopPow(1, 1024); }},
      {"step model 0 3", [] { return StepperSetModel(0, 3); }},
      {"step halfstep 1 1", [] { return StepperSetHalfstep(1, 1); }},
      {"step stop 2", [] { return StepperStop(2); }},
      {"step ismoving 0", [] { return StepperIsMoving(0); }},
      {"step lsw 0 5 -6", [] { return StepperSetLsw(0, 5, -6); }},
      {"read temps 0", [&] { return ReadIntTempSensor(&v); }},
      {"read temps 1", [&] { return ReadExtTempSensor(&v); }},
      {"read an 1 8", [&] { return ReadAnalog(1, 8, &v); }},
      {"read dig 1 7", [&] { return ReadDigital(1, 7, &v); }},
      {"write dig 0 3 1", [] { return WriteDigital(0, 3, 1); }},
      {"relio snanrd 1 2", [&] { return RelioInputAnRead(1, 2, &v); }},
      {"relio sndgrd 1 2", [&] { return RelioInputDigRead(1, 2, &v); }},
      {"relio rldgrd 3 7", [&] { return RelioRelayRead(3, 7, &v); }},
      {"relio rlset 3 7 1", [&] { return RelioRelaySet(3, 7, 1, &v); }},
      {"relio rlchg 0 0", [&] { return RelioRelayChange(0, 0, &v); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    // Clearing before each call limits the log to this one command's frame, which is why the
    // comparison below expects exactly one element.
    clearFrames();
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(frames(), std::vector<std::string>{c.frame});
  }
}

TEST_F(ADeviceCommand, WithOutputStoresTheReplyValue) {
  int32_t position = kUntouched;
  // Set then get goes through the simulator, so the position read back must be the one just set
  // and not the sentinel.
  ASSERT_EQ(StepperSetPos(0, -4321), 0);
  ASSERT_EQ(StepperGetPos(0, &position), 0);
  EXPECT_EQ(position, -4321);

  int32_t relay = kUntouched;
  // Both relay calls write the state they get back: setting to 1 reports 1, and the change that
  // follows reports 0.
  ASSERT_EQ(RelioRelaySet(2, 5, 1, &relay), 0);
  EXPECT_EQ(relay, 1);
  ASSERT_EQ(RelioRelayChange(2, 5, &relay), 0);
  EXPECT_EQ(relay, 0);

  int32_t pin = kUntouched;
  ASSERT_EQ(WriteDigital(1, 4, 1), 0);
  ASSERT_EQ(ReadDigital(1, 4, &pin), 0);
  EXPECT_EQ(pin, 1);
}

TEST_F(ADeviceCommand, StepperIsMovingLeavesTheStateInTheReply) {
  ASSERT_EQ(StepperSetSpeed(0, 60000), 0);
  ASSERT_EQ(StepperGoto(0, 1000), 0);
  // The call's own result is only the status; the moving flag has to be fetched afterwards with
  // GetTKLRetVal.
  ASSERT_EQ(StepperIsMoving(0), 0);
  int32_t moving = kUntouched;
  ASSERT_EQ(GetTKLRetVal(&moving), 0);
  EXPECT_EQ(moving, 1);
  ASSERT_EQ(StepperStop(0), 0);
  ASSERT_EQ(StepperIsMoving(0), 0);
  ASSERT_EQ(GetTKLRetVal(&moving), 0);
  EXPECT_EQ(moving, 0);
}

struct RefusalCase {
  const char* name;
  const char* control;  // how the simulator misbehaves
  // An error number comes back from StepperGoto unchanged, and an echo without a value gives
  // -1000.
  int32_t plainResult;  // what StepperGoto returns
};

TEST_F(ADeviceCommand, RefusedLeavesOutputsUntouched) {
  const std::vector<RefusalCase> cases = {
      {"error reply with a positive number", "error step 3", 3},
      {"error reply with a negative number", "error step -7", -7},
      {"echo without a value", "echo-only step", -1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    control(c.control);
    int32_t position = kUntouched;
    EXPECT_EQ(StepperGoto(0, 10), c.plainResult);
    // A value reader turns every kind of refusal into -1 and leaves its output alone.
    EXPECT_EQ(StepperGetPos(0, &position), -1);
    EXPECT_EQ(position, kUntouched);
    // Both misbehaviours are switched off after every case, so the next case runs with only its
    // own.
    control("error off");
    control("echo-only off");
  }
}

TEST_F(ADeviceCommand, ErrorReplyWithoutNumberIsNoValue) {
  // The exchange lets ":error" with nothing after it through as success; the value
  // readers must still not take "error" for a reading of 0.
  int32_t value = kUntouched;
  control("reply !read an 1 8:error#");
  EXPECT_EQ(ReadAnalog(1, 8, &value), -1);
  EXPECT_EQ(value, kUntouched);
  control("reply !read temps 0:error#");
  EXPECT_EQ(ReadIntTempSensor(&value), -1);
  EXPECT_EQ(value, kUntouched);
}

TEST_F(ADeviceCommand, OutOfRangeArgumentsReachTheControllerAndComeBackRefused) {
  int32_t value = kUntouched;
  // The library does no range check: sensor 7 goes out as given, and the simulator's refusal
  // number 3 comes back as the result.
  EXPECT_EQ(StepperGoto(7, 0), 3);
  EXPECT_EQ(ReadAnalog(9, 99, &value), -1);
  EXPECT_EQ(value, kUntouched);
  // Both calls reached the line with their arguments unchanged.
  EXPECT_EQ(frames(), (std::vector<std::string>{"step goto 7 0", "read an 9 99"}));
}

}  // namespace
