// The focuser's windows in this process against the simulator and a hub process: what
// the hand box's motion controls and the setup dialog make the motor do, checked at the
// simulator, and a client's move as the traffic window lists it.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <algorithm>
#include <cstdlib>

#include "focuser/focuser_class.h"
#include "focuser/frm_about.h"
#include "focuser/frm_show.h"
#include "focuser/outer_world_control.h"
#include "focuser/tests/focuser_fixture.h"
#include "runtime/clientobj/server.h"
#include "testing/private_bus.h"

namespace orvelix::focuser::test {
namespace {

class AFocuserWindowAtTheController : public FocuserTest {
 protected:
  frmHandBox& handBox() { return *focuser().handBox; }
  // press and release are separate helpers so a test can act while a button is held down, as the
  // continuous-move test does between them.
  void press(const char* button) { QTest::mousePress(control(handBox(), button), Qt::LeftButton); }
  void release(const char* button) { QTest::mouseRelease(control(handBox(), button), Qt::LeftButton); }
  // Waits until the simulator reports the motor both at the position and stopped, so a reading
  // taken in mid-move cannot pass.
  bool motorAt(std::int64_t position) {
    return waitFor([&] { return motorValue("position") == position && !motorMoving(); });
  }
  // True if any frame the simulator returns starts with "step goto"; rfind from index 0 is a
  // starts-with check.
  bool sawGoto() {
    const std::vector<std::string> frames = sim_->frames();
    return std::any_of(frames.begin(), frames.end(),
                       [](const std::string& frame) { return frame.rfind("step goto", 0) == 0; });
  }
};

TEST_F(AFocuserWindowAtTheController, StepsWithinTheLimitsAndGoesOnlyToPositionsWithinThem) {
  plugController();
  startLinked();
  const struct {
    std::int32_t from;
    const char* button;
    std::int32_t to;
  } steps[] = {{49990, "cmdIn", 50000}, {25000, "cmdIn", 25026}, {25000, "cmdOut", 24974}, {10, "cmdOut", 0}};
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.from) + " " + step.button);
    SetFocuserPosition(step.from);
    press(step.button);
    release(step.button);
    EXPECT_EQ(motorValue("target"), step.to);
    EXPECT_TRUE(motorAt(step.to));
    // The driver's own moving flag must clear as well, not only the simulator's motor.
    EXPECT_TRUE(waitFor([] { return !focuser().isMoving; }));
  }

  SetFocuserPosition(25000);
  auto* target = control<QLineEdit>(handBox(), "txtGoto");
  target->setText("25300");
  click(handBox(), "cmdGoto");
  EXPECT_EQ(motorValue("target"), 25300);
  EXPECT_TRUE(motorAt(25300));
  sim_->frames(true);
  // The three texts are above the upper limit, too big for the field's number type, and empty.
  // Each must raise the out-of-bounds box and send no goto, hence three boxes below.
  for (const char* outside : {"60000", "99999999999", ""}) {
    target->setText(QLatin1String(outside));
    click(handBox(), "cmdGoto");
  }
  EXPECT_FALSE(sawGoto());
  const auto boxes = prompts_.entries();
  ASSERT_EQ(boxes.size(), 3u);
  for (const auto& box : boxes) EXPECT_EQ(box.text, "Position out of bounds, please check!");
}

TEST_F(AFocuserWindowAtTheController, HaltsAContinuousMoveWhenItsButtonComesUp) {
  plugController({"--time-scale", "1"});  // 100 steps a second
  startLinked();
  // Pressing In makes the upper limit 50000 the target, and pressing Out makes 0 the target.
  for (const auto& [button, limit] : {std::pair{"cmdContIN", 50000}, {"cmdContOUT", 0}}) {
    SCOPED_TRACE(button);
    const std::int64_t from = motorValue("position");
    press(button);
    EXPECT_EQ(motorValue("target"), limit);
    // A distance of more than 20 steps from the start shows the motor really ran before the button
    // comes up.
    ASSERT_TRUE(waitFor([&] { return std::abs(motorValue("position") - from) > 20; }));
    release(button);
    // This is checked with no wait: the motor must already be stopped when the release returns.
    EXPECT_FALSE(motorMoving());
    const std::int64_t stoppedAt = motorValue("position");
    EXPECT_EQ(focuser().currentPosition, stoppedAt);
    EXPECT_EQ(shown("PositionTF"), std::to_string(stoppedAt)) << "shown at once, not at the next poll";
    EXPECT_FALSE(focuser().isMoving);
  }
}

TEST_F(AFocuserWindowAtTheController, SendsTheMotorSettingsOfTheSetupToTheController) {
  plugController();
  startLinked();
  sim_->frames(true);
  operateSetupDialog([](frmSetup& dialog) {
    click(dialog, "cmdEnableModifs");
    control<QComboBox>(dialog, "cmbMotorModel")->setCurrentIndex(1);
    control<QCheckBox>(dialog, "chkHalfstep")->setChecked(true);
    control<QRadioButton>(dialog, "optStepMode(2)")->click();
    control<QLineEdit>(dialog, "txtMoveRate")->setText("20");
    control<QLineEdit>(dialog, "txtMaxDuty")->setText("50");
    control<QLineEdit>(dialog, "txtStoppedDuty")->setText("10");
    click(dialog, "cmdOK");
  });
  const std::vector<std::string> frames = sim_->frames();
  // With 1024 as full power, 50 percent gives movepow 512 and 10 percent gives 102.4, sent as
  // stoppow 102. Each frame only has to appear somewhere in the traffic, in any order.
  for (const char* frame : {"step model 0 1", "step halfstep 0 1", "step wiremode 0 2", "step stoppow 0 102",
                            "step movepow 0 512", "step speed 0 20"})
    EXPECT_NE(std::find(frames.begin(), frames.end(), frame), frames.end()) << frame;
  EXPECT_TRUE(focuser().linked) << "the controller took every setting";
  // MaxDuty is stored as the 0..1024 value, not as the typed percent.
  EXPECT_EQ(stored("MaxDuty", "TCP:Default"), "512");
}

TEST_F(AFocuserWindowAtTheController, ResetsTheCounterToMidRangeWithTheMotorStopped) {
  plugController({"--time-scale", "1"});
  startLinked();
  FocuserGoto(30000);
  // Waits until the goto toward 30000 is under way, so the reset has to act on a running motor.
  ASSERT_TRUE(waitFor([this] { return motorMoving() && motorValue("position") > 25010; }));
  operateSetupDialog([](frmSetup& dialog) {
    control<QLineEdit>(dialog, "MinStepTF")->setText("1000");
    control<QLineEdit>(dialog, "MaxStepTF")->setText("4001");
    // The reset is pressed and the dialog is then cancelled: the reset acts on the motor at once,
    // and Cancel does not undo it.
    click(dialog, "cmdResetPos");
    click(dialog, "cmdCancel");
  });
  EXPECT_FALSE(motorMoving());
  EXPECT_EQ(motorValue("position"), 2500) << "the middle of 1000..4001, 2500.5, to the even";
  EXPECT_EQ(focuser().currentPosition, 2500);
  // The reset's confirmation is the first box recorded, and the reset still went ahead.
  EXPECT_EQ(prompts_.entries().at(0).title, "Are you sure?");
  EXPECT_EQ(prompts_.entries().at(0).text,
            "This will set the current position as\nin the middle of the whole range of the motor.");
}

TEST_F(AFocuserWindowAtTheController, ListsAClientsMoveAndTheGotoItCaused) {
  testing::PrivateBus bus;
  ASSERT_TRUE(bus.ok());
  plugController();
  startLinked();
  clientobj::Server server(FocuserClass());
  ASSERT_EQ(server.start(), clientobj::Server::Status::Serving) << server.lastError();
  click(handBox(), "AboutButton");
  click(*focuser().aboutWindow, "cmdTraffic");
  auto* traffic = control<QPlainTextEdit>(*focuser().callSpy, "txtTraffic");
  // Clearing leaves the text at a line's start, so the expected text has no leading line end.
  click(*focuser().callSpy, "cmdClear");

  // The client's Move is listed first, then the FocuserGoto that the driver issued for it.
  testing::ChildProcess client({testing::binPath("orvelix-call"), ThisBuild().progId, "call", "Move", "30000"}, true);
  EXPECT_TRUE(waitFor([&] { return traffic->toPlainText() == "Move: 30000\nFocuserGoto: 30000\n"; }))
      << traffic->toPlainText().toStdString();
}

}  // namespace
}  // namespace orvelix::focuser::test
