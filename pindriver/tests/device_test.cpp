// The driver against the simulator, through the hub's port: what it shows of the
// temperatures, how its pins follow the delta, and what reaches the controller,
// including after the controller restarted.
#include "common/tkl_binding.h"
#include "pindriver/tests/pin_driver_fixture.h"

namespace orvelix::pindriver::test {
namespace {

using orvelix::common::tklApi;
using Commands = std::vector<std::string>;
using Pins = std::vector<int>;

using ALinkedPinDriver = LinkedPinDriverTest;

TEST_F(ALinkedPinDriver, ShowsTheInternalTemperatureWithItsOffsetOnceAndTheDeltaRoundedToEven) {
  store("SIntOffset", "1");
  setTemperatures(215, 300);
  start();
  EXPECT_TRUE(pinDriver().linked);
  EXPECT_TRUE(hub_->waitForShown("txtMain", "Tapperly")) << "the hub shows who holds the MAIN port";
  TimerTick();
  EXPECT_EQ(shown(QStringLiteral("ConectadoText")), "CONNECTED");
  EXPECT_EQ(shown(QStringLiteral("txtInternalTemp")), "22.5ºC");
  EXPECT_EQ(shown(QStringLiteral("txtExternalTemp")), "30ºC");
  EXPECT_EQ(shown(QStringLiteral("txtDelta")), "8ºC");

  // A reading that fails lets the port go; the tick goes on with the last readings,
  // and the offset is not added to them a second time.
  ASSERT_NE(sim_->control("drop on").find("\"ok\":true"), std::string::npos);
  TimerTick();
  EXPECT_FALSE(pinDriver().linked);
  EXPECT_EQ(shown(QStringLiteral("txtInternalTemp")), "22.5ºC");
  EXPECT_EQ(shown(QStringLiteral("txtDelta")), "8ºC");
}

TEST_F(ALinkedPinDriver, SwitchesItsPinsByTheDeltaWithHysteresisAndSendsOnlyChanges) {
  // Pin 1 a heater (on at 6, off at 2), pin 2 inverted like a fan (on at 2, off at 6),
  // pin 3 forced ON, pin 4 forced OFF.
  store("DeltaToActivate1", "2");
  store("DeltaToDeActivate1", "6");
  store("OperatingMode2", "0");
  store("OperatingMode3", "1");
  setTemperatures(200, 250);
  start();
  EXPECT_EQ(pinCommands(), Commands{}) << "nothing decided yet, nothing to send when linking";

  TimerTick();
  EXPECT_EQ(pinDriver().PinState, (std::array<std::int16_t, kPins>{kPinUndecided, kPinUndecided, kPinOn, kPinOff}))
      << "delta 5 decides neither";
  EXPECT_EQ(pinCommands(), (Commands{"write dig 0 2 1", "write dig 0 3 0"}));
  EXPECT_EQ(onOff(0), "");
  EXPECT_EQ(led(2), kLedOn);
  EXPECT_EQ(led(3), kLedOff);

  const struct {
    int delta;
    Pins pins;
    Commands sent;
  } steps[] = {
      {6, {1, 0, 1, 0}, {"write dig 0 0 1", "write dig 0 1 0"}},
      {3, {1, 0, 1, 0}, {}},
      {2, {0, 1, 1, 0}, {"write dig 0 0 0", "write dig 0 1 1"}},
      {6, {1, 0, 1, 0}, {"write dig 0 0 1", "write dig 0 1 0"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.delta);
    setTemperatures(200, 200 + 10 * step.delta);
    ticksUntilSettled();
    EXPECT_EQ(shown(QStringLiteral("txtDelta")), std::to_string(step.delta) + "ºC");
    EXPECT_EQ(pinCommands(), step.sent);
    EXPECT_EQ(mainPins(), step.pins);
  }
  EXPECT_EQ(onOff(0), "ON");
  EXPECT_EQ(led(0), kLedOn);
  EXPECT_EQ(onOff(1), "OFF");
  EXPECT_EQ(led(1), kLedOff);
}

TEST_F(ALinkedPinDriver, SendsItsPinsAgainWhenTheControllerRestartedAndLostThem) {
  store("OperatingMode0", "0");
  store("OperatingMode2", "0");
  start();
  TimerTick();  // delta 0: the pins in Auto switch off
  ASSERT_EQ(mainPins(), (Pins{1, 0, 1, 0}));

  // The controller restarts into its application: every output is off again.
  ASSERT_EQ(tklApi().TKLBootFrom(0x110000), 0);
  ASSERT_TRUE(testing::waitUntil([&] { return mainPins() == Pins{0, 0, 0, 0}; }, 20s));
  option(3)->click();  // pin 2 ON, decided while the controller is away
  TimerTick();
  EXPECT_FALSE(pinDriver().linked) << "the failed reading lets the port go";
  TimerTick();
  EXPECT_EQ(shown(QStringLiteral("ConectadoText")), "UNCONNECTED");
  EXPECT_EQ(led(0), kLedOn) << "an indicator keeps its colour while the link is down";
  EXPECT_EQ(led(1), kLedOn);

  sim_->frames(true);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        TimerTick();
        return mainPins() == Pins{1, 1, 1, 0};
      },
      20000));
  const Commands sent = pinCommands();
  for (const char* command : {"write dig 0 0 1", "write dig 0 1 1", "write dig 0 2 1", "write dig 0 3 0"})
    EXPECT_EQ(std::count(sent.begin(), sent.end(), command), 1) << command;
  EXPECT_EQ(shown(QStringLiteral("ConectadoText")), "CONNECTED");
}

}  // namespace
}  // namespace orvelix::pindriver::test
