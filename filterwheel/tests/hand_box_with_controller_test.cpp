// The hand box linked to the simulator through the hub: the hub's language within a
// tick, the motor moving and stopped, and a slot button for the slot it stands at.
#include "common/tkl_binding.h"
#include "filterwheel/tests/filter_wheel_fixture.h"

namespace orvelix::filterwheel::test {
namespace {

using AHandBoxWithAController = FilterWheelTest;

TEST_F(AHandBoxWithAController, FollowsTheHubsLanguageWithinATick) {
  orvelix::platform::Registry().setValue(orvelix::platform::Hive::CurrentUser, "Software\\Brindell\\Orvelix\\Orvelix",
                                         "Language", "3082");
  plugController();
  startDriver();
  ASSERT_TRUE(waitFor([this] { return shown("ConectadoText") == "CONECTADO"; }));
  EXPECT_EQ(handBox().windowTitle(), "MAIN Orvelix Rueda portafiltros");
  EXPECT_EQ(shown("txtOperMode"), "Paso a paso");
  EXPECT_EQ(shown("txtMoving"), "Parado");
  EXPECT_EQ(shown("Label2"), "Orvelix R. Portafiltros v." ORVELIX_VERSION);
  EXPECT_EQ(handBox().findChild<QPushButton*>("btnCalibration")->text(), "Calibración");
  EXPECT_EQ(handBox().findChild<QWidget*>("imgMaker")->toolTip(), "Click para la web de Brindell");

  common::tklApi().TKLSetLanguage(9);  // as a hub would publish it
  EXPECT_TRUE(waitFor([this] { return shown("ConectadoText") == "CONNECTED"; }));
  EXPECT_EQ(handBox().windowTitle(), "MAIN Orvelix Carrowin");
  EXPECT_EQ(shown("txtOperMode"), "Stepper");
  EXPECT_EQ(shown("txtMoving"), "Stopped");
}

TEST_F(AHandBoxWithAController, ShowsTheMotorMovingAndTheSlotOnceItStops) {
  teach({25000, 25300});
  plugController({"--time-scale", "2"});  // 300 steps in 1.5 s: ticks see the motor turn
  startDriver();
  ASSERT_TRUE(waitFor([this] { return shown("txtCurPos") == "1"; }));
  sim_->frames(true);

  slotButton(0)->click();  // the slot it stands at
  EXPECT_EQ(shown("txtCurPos"), "-");
  EXPECT_TRUE(waitFor([this] { return shown("txtCurPos") == "1"; }));
  EXPECT_EQ(motorCommands(), std::vector<std::string>{});

  slotButton(1)->click();
  EXPECT_EQ(shown("txtCurPos"), "-");
  EXPECT_TRUE(waitFor([this] { return shown("txtMoving") == "Moving"; }));
  EXPECT_EQ(shown("txtCurPos"), "-") << "while the move is pending";
  EXPECT_TRUE(waitFor([this] { return shown("txtMoving") == "Stopped" && shown("txtCurPos") == "2"; }));
  EXPECT_EQ(motor().position, 25300);
}

}  // namespace
}  // namespace orvelix::filterwheel::test
