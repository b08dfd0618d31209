/*
 * Checks through the simulator that the temperature readers average each sensor's last sixteen raw
 * values separately, and that refused reads neither write their output nor take a slot. It also
 * checks that the window survives the hub reopening the port and that calibration uses each
 * sensor's own parameters. The last test runs the first-temperature helper as a separate process,
 * to see a window that has never held a reading.
 */
#include <string>

#include "tkl/tests/commands_sim_fixture.h"

namespace {

using tkltest::WithSimulator;

class ATemperatureReading : public WithSimulator {
 protected:
  // The simulator reports `raw` for that sensor on every read until it is set again.
  void setRaw(int sensor, int32_t raw) {
    control("set temp " + std::to_string(sensor) + " " + std::to_string(raw));
  }
  // Sixteen readings of one value leave nothing older in this process's window.
  void settle(int sensor, int32_t raw) {
    setRaw(sensor, raw);
    int32_t v = 0;
    for (int i = 0; i < 16; ++i)
      ASSERT_EQ(sensor == 0 ? ReadIntTempSensor(&v) : ReadExtTempSensor(&v), 0);
    ASSERT_EQ(v, raw);
  }
};

TEST_F(ATemperatureReading, AveragesTheLastSixteenReadingsOfEachSensor) {
  settle(0, 100);
  settle(1, -100);
  // One new reading per sensor: internal 15 x 100 + 116 = 1616, external 15 x -100 - 108 = -1608,
  // each divided by 16.
  setRaw(0, 116);
  setRaw(1, -108);
  int32_t internal = 0, external = 0;
  ASSERT_EQ(ReadIntTempSensor(&internal), 0);
  ASSERT_EQ(ReadExtTempSensor(&external), 0);
  EXPECT_EQ(internal, 101);    // 1616 / 16
  EXPECT_EQ(external, -100);   // -100.5 truncated toward zero
}

TEST_F(ATemperatureReading, FailedReadLeavesOutputAndWindowUntouched) {
  settle(0, 100);
  // The simulator refuses the read with error 3; the raw and the calibrated reader both report -1.
  control("error read temps 3");
  int32_t value = -5;
  EXPECT_EQ(ReadIntTempSensor(&value), -1);
  EXPECT_EQ(ReadCalibIntTempSensor(&value), -1);
  EXPECT_EQ(value, -5);
  control("error off");
  setRaw(0, 116);
  ASSERT_EQ(ReadIntTempSensor(&value), 0);
  EXPECT_EQ(value, 101);  // the refused readings took no slot
}

TEST_F(ATemperatureReading, KeepsItsWindowWhenTheHubClosesAndReopensThePort) {
  settle(0, 100);
  ASSERT_EQ(TKLClose(), 0);
  ASSERT_EQ(TKLOpen(), 0);
  // With the window kept, one 116 among fifteen 100s averages to 101.
  setRaw(0, 116);
  int32_t value = 0;
  ASSERT_EQ(ReadIntTempSensor(&value), 0);
  EXPECT_EQ(value, 101);  // a fresh window would give 116
}

TEST_F(ATemperatureReading, CalibratesWithTheParametersOfItsSensor) {
  settle(0, 25);
  settle(1, 334);
  ASSERT_EQ(SetIntTempSensorParams(10, 2, 0.5), 0);
  ASSERT_EQ(SetExtTempSensorParams(0, 0, -1), 0);
  int32_t internal = 0, external = 0;
  ASSERT_EQ(ReadCalibIntTempSensor(&internal), 0);
  ASSERT_EQ(ReadCalibExtTempSensor(&external), 0);
  EXPECT_EQ(internal, 5);  // (25 - 10) x 0.5 = 7.5 -> 7, minus 2
  EXPECT_EQ(external, -334);

  // 25 x 1e15 lies beyond int32 and saturates at its maximum.
  ASSERT_EQ(SetIntTempSensorParams(0, 0, 1e15), 0);  // absurd, yet defined
  ASSERT_EQ(ReadCalibIntTempSensor(&internal), 0);
  EXPECT_EQ(internal, 2147483647);
}

// The window lives per process: a fresh process reports its very first reading as is.
TEST(AFreshProcess, ReportsItsFirstTemperatureReadingUnaveraged) {
  orvelix::testing::ScopedUserState state;
  orvelix::testing::SimProcess sim;
  ASSERT_TRUE(sim.ok());
  sim.control("set temp 0 123");
  sim.control("set temp 1 -45");
  // The helper opens the port itself and prints results and values; "0 123 0 -45" means both reads
  // succeeded and reported the raw values unaveraged.
  orvelix::testing::ChildProcess reader({orvelix::testing::testBinPath("tkl_first_temperature")},
                                        true);
  std::string line;
  ASSERT_TRUE(reader.readLine(line));
  EXPECT_EQ(line, "0 123 0 -45");
  EXPECT_EQ(reader.wait(), 0);
}

}  // namespace
