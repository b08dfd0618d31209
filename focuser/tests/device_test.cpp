// The focuser driver in this process against the simulator and a hub process: what
// reaches the motor when the position counter is redefined, when the controller refuses
// a command, while compensation follows the temperature, and while a client's
// SetupDialog holds the program in a modal window.
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "common/program.h"
#include "common/tkl_binding.h"
#include "focuser/ascom_focuser.h"
#include "focuser/focuser_class.h"
#include "focuser/frm_setup.h"
#include "focuser/frm_temp_comp_profile.h"
#include "focuser/outer_world_control.h"
#include "focuser/tests/focuser_fixture.h"
#include "runtime/clientobj/client_error.h"
#include "runtime/clientobj/server.h"
#include "testing/private_bus.h"

namespace orvelix::focuser::test {
namespace {

using clientobj::ClientError;

class ALinkedFocuser : public FocuserTest {
 protected:
  void selectProfile(int row) {
    focuser().profileWindow->findChild<QListWidget*>(QStringLiteral("ListProfiles"))->setCurrentRow(row);
  }
  // The mechanism's place minus the controller's count: it changes only when the
  // counter is redefined.
  std::int64_t counterOffset() { return motorValue("physical") - motorValue("position"); }
  void moveAndWaitUntilRunning(std::int32_t target) {
    ascom::Move(target);
    ASSERT_TRUE(focuser().isMoving);
    ASSERT_TRUE(waitFor([&] { return motorMoving() && focuser().currentPosition != 25000; }));
  }
};

TEST_F(ALinkedFocuser, RedefinesTheCounterOnlyWithTheMotorStopped) {
  storeProfiles({{"Night", {}}, {"Winter", {}}}, 0);
  store("Position", "20000", "TCP:Winter");
  plugController({"--time-scale", "1"});  // 100 steps a second
  startLinked();
  const std::int64_t offset = counterOffset();

  // A language switch of the hub reapplies the position while the motor runs.
  moveAndWaitUntilRunning(30000);
  common::tklApi().TKLSetLanguage(3082);
  ASSERT_TRUE(waitFor([this] { return shown("lbWhichProbe") == "Sensor interno en uso"; }));
  EXPECT_FALSE(motorMoving());
  EXPECT_FALSE(focuser().isMoving);
  EXPECT_EQ(counterOffset(), offset) << "the counter no longer matches the mechanics";
  EXPECT_EQ(motorValue("position"), focuser().currentPosition);

  // Another profile brings its own position, and the one left keeps where it stopped.
  moveAndWaitUntilRunning(35000);
  selectProfile(1);
  EXPECT_FALSE(motorMoving());
  EXPECT_EQ(motorValue("position"), 20000);
  EXPECT_EQ(focuser().targetPosition, 20000);
  EXPECT_EQ(stored("Position", "TCP:Night"), std::to_string(motorValue("physical") - offset));
}

TEST_F(ALinkedFocuser, UnlinksWhenAnyMotorSettingIsRefused) {
  plugController();
  startLinked();
  // An error number and an echo without value: results that add up to 0.
  ASSERT_NE(sim_->control("error step model 1000").find("\"ok\":true"), std::string::npos);
  ASSERT_NE(sim_->control("echo-only step speed").find("\"ok\":true"), std::string::npos);
  SendStepperConfig();
  EXPECT_FALSE(focuser().linked);
  sim_->control("faults off");
  EXPECT_TRUE(waitFor([] { return focuser().linked; }));
}

TEST_F(ALinkedFocuser, StaysIdleWhenTheControllerRefusesTheGoto) {
  plugController();
  startLinked();
  sim_->control("error step goto 3");
  ascom::Move(26000);
  EXPECT_FALSE(ascom::IsMoving()) << "a client would wait for a move that never started";
  EXPECT_TRUE(focuser().linked);

  sim_->control("faults off");
  ascom::Move(26000);
  EXPECT_TRUE(ascom::IsMoving());
  EXPECT_TRUE(waitFor([] { return !ascom::IsMoving(); }));
  EXPECT_EQ(ascom::Position(), 26000);
  EXPECT_EQ(stored("Position", "TCP:Default"), "26000");
}

TEST_F(ALinkedFocuser, FollowsTheTemperatureOnTheProfilesLineWithinItsLimits) {
  storeProfiles({{"Flat", {"Temp: 20 Focus: 25000"}}, {"Night", {"Temp: 20 Focus: 25000", "Temp: 21 Focus: 24000"}}},
                0);
  for (const auto& [name, value] : {std::pair{"TCAbsolute", "1"}, {"TCCheckEvery", "0"}, {"TCMinDelta", "0"},
                                    {"MinStep", "20000"}})
    store(name, value, "TCP:Night");
  plugController();  // sensors at 20.0 degrees
  startLinked();

  ascom::LetTempComp(true);  // one point is no line
  EXPECT_FALSE(ascom::GetTempComp());
  EXPECT_TRUE(prompts_.waitFor([](const auto& box) { return box.title == "Attention"; }));

  selectProfile(1);
  ascom::LetTempComp(true);
  ASSERT_TRUE(ascom::GetTempComp());
  EXPECT_FALSE(focuser().handBox->findChild<QPushButton*>(QStringLiteral("cmdTempCompProf"))->isEnabled());
  EXPECT_THROW(ascom::Move(26000), ClientError);

  auto reachedOnLine = [this](std::int64_t target) {
    return waitFor([&] { return motorValue("target") == target && motorValue("position") == target; });
  };
  EXPECT_TRUE(reachedOnLine(25000));
  sim_->control("set temp 0 516");  // 20.9 degrees once the library's average settles
  EXPECT_TRUE(reachedOnLine(24100));
  sim_->control("set temp 0 611");  // 38 degrees: the line leaves the limits at 25
  EXPECT_TRUE(reachedOnLine(20000));
  for (const std::string& frame : sim_->frames()) {
    if (frame.rfind("step goto 0 ", 0) == 0) {
      EXPECT_GE(std::stoi(frame.substr(12)), 20000) << frame;
    }
  }

  ReleaseFocuser();
  EXPECT_EQ(stored("TempCompActive", "TCP:Night"), "1");
  EXPECT_EQ(stored("TCPendiente", "TCP:Night"), "-1000");
}

TEST_F(ALinkedFocuser, AnswersSetupDialogWhenTheWindowClosesAndThenTheCallsThatWaited) {
  testing::PrivateBus bus;
  ASSERT_TRUE(bus.ok());
  plugController();
  startLinked();
  clientobj::Server server(FocuserClass());
  ASSERT_EQ(server.start(), clientobj::Server::Status::Serving) << server.lastError();

  const std::string progId = ThisBuild().progId;
  testing::ChildProcess setup({testing::binPath("orvelix-call"), progId, "call", "SetupDialog"}, true);
  std::unique_ptr<testing::ChildProcess> position;
  std::size_t waitedBehind = 0;
  QTimer operatorAtTheScreen;
  QObject::connect(&operatorAtTheScreen, &QTimer::timeout, [&] {
    frmSetup* dialog = focuser().setupDialog.get();
    if (!dialog->isVisible()) return;
    if (!position) {
      position = std::make_unique<testing::ChildProcess>(
          std::vector<std::string>{testing::binPath("orvelix-call"), progId, "get", "Position"}, true);
    } else if ((waitedBehind = server.waitingCount()) > 0) {
      EXPECT_FALSE(focuser().handBox->isVisible());
      dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    }
  });
  operatorAtTheScreen.start(10);

  // The clients' answers are read while the driver serves them.
  auto answerOf = [&](testing::ChildProcess& client) {
    std::string answer;
    waitFor([&] { return client.readLine(answer, 20ms); });
    return answer;
  };
  ASSERT_TRUE(waitFor([&] { return waitedBehind > 0 && !focuser().setupDialog->isVisible(); }));
  EXPECT_EQ(answerOf(setup), "ok");
  EXPECT_EQ(answerOf(*position), "25000");
  EXPECT_TRUE(focuser().handBox->isVisible());
  EXPECT_TRUE(focuser().handBox->timer()->isActive());
  EXPECT_EQ(stored("MaxStep", "TCP:Default"), "50000") << "OK saves the settings";
}

}  // namespace
}  // namespace orvelix::focuser::test
