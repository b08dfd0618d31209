// The calibration window against the simulator: teaching slots by moving the motor and
// copying its position, invalidating slots, choosing the mode, what it refuses, and
// what closing it does: the slot count, the wheel sent to slot 1, the settings stored.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>

#include "common/tkl_binding.h"
#include "filterwheel/frm_calibration.h"
#include "filterwheel/tests/filter_wheel_fixture.h"

namespace orvelix::filterwheel::test {
namespace {

class ACalibration : public FilterWheelTest {
 protected:
  void SetUp() override {
    setSetting("Position", "1000");  // where the motor stands: short moves from here
    plugController();
    startDriver();
    motorCommands();
  }

  // Opens the window, runs `steps` in it, and closes it as its user would, also when a
  // step failed.
  void calibrate(const std::function<void()>& steps) {
    QTimer::singleShot(0, [&] {
      struct Closer {
        ~Closer() {
          if (wheel().calibration && wheel().calibrationOpen) wheel().calibration->accept();
        }
      } closer;
      steps();
    });
    RunCalibration();
  }

  template <typename Widget>
  Widget* control(const QString& name) {
    Widget* found = wheel().calibration->findChild<Widget*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
  static QString row(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }
  void click(const QString& name) { control<QAbstractButton>(name)->click(); }
  void type(const QString& text) { control<QLineEdit>(QStringLiteral("txtGotoPos"))->setText(text); }
  std::string slotShown(int i) { return control<QLabel>(row("txtSlotPos", i))->text().toStdString(); }
  bool valid(int i) { return control<QCheckBox>(row("chkValid", i))->isChecked(); }
  bool movable(int i) { return control<QAbstractButton>(row("btnMoveToSlot", i))->isEnabled(); }
  // "Go To" the position, waiting until the motor stands there.
  void goTo(int position) {
    type(QString::number(position));
    click(QStringLiteral("btn_Goto"));
    EXPECT_TRUE(waitFor([&] { return wheel().Position == position && !wheel().moving; }));
  }
  std::vector<std::string> gotos() {
    std::vector<std::string> sent;
    for (std::string& command : motorCommands())
      if (command.rfind("step goto", 0) == 0) sent.push_back(std::move(command));
    return sent;
  }
};

TEST_F(ACalibration, TeachesSlotsByMovingAndCopyingAndStoresThemWhenItCloses) {
  calibrate([&] {
    EXPECT_TRUE(wheel().calibrationOpen);
    goTo(1000);
    click(row("btnCopyPosToSlot", 0));
    click(QStringLiteral("btnRightRight"));
    EXPECT_TRUE(waitFor([] { return wheel().Position == 1100 && !wheel().moving; }));
    click(row("btnCopyPosToSlot", 1));
    goTo(1400);
    click(row("btnCopyPosToSlot", 2));
    EXPECT_EQ(slotShown(0), "1000");
    EXPECT_EQ(slotShown(2), "1400");
    EXPECT_TRUE(valid(2) && movable(2));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("txtCurPos"))->text(), "1400");

    // Invalidating slot 2 takes every later slot with it; slot 1 stays.
    click(row("chkValid", 1));
    for (int i = 1; i < 8; ++i) {
      EXPECT_EQ(slotShown(i), " ---- ") << i;
      EXPECT_FALSE(valid(i) || movable(i)) << i;
    }
    EXPECT_EQ(slotShown(0), "1000");
    EXPECT_TRUE(valid(0));
    click(row("btnCopyPosToSlot", 2));
    EXPECT_TRUE(valid(2));
  });
  EXPECT_FALSE(wheel().calibrationOpen);
  // In the store at once: a driver killed now loses nothing.
  EXPECT_EQ(setting("SlotPos0"), "1000");
  EXPECT_EQ(setting("SlotPos1"), "-1");
  EXPECT_EQ(setting("SlotPos2"), "1400");
  EXPECT_EQ(setting("TotalSlots"), "3");
  // The wheel goes to slot 1, whose slot reads as unknown until it is there.
  EXPECT_EQ(wheel().CurrentSlot, 0);
  EXPECT_EQ(shown("txtCurPos"), "-");
  ASSERT_TRUE(waitUntilSettled());
  EXPECT_EQ(motor().position, 1000);
  EXPECT_EQ(wheel().CurrentSlot, 1);
  EXPECT_TRUE(slotButton(0)->isEnabled() && !slotButton(1)->isEnabled() && slotButton(2)->isEnabled());
}

TEST_F(ACalibration, JogsFromThePolledPositionNeverBelowZeroAndRedefinesThePosition) {
  calibrate([&] {
    type(QStringLiteral("7"));
    click(QStringLiteral("btn_SetPos"));
    motorCommands();
    click(QStringLiteral("btnLeft"));
    click(QStringLiteral("btnLeftLeft"));
    EXPECT_EQ(gotos(), (std::vector<std::string>{"step goto 0 0", "step goto 0 0"}));
    EXPECT_TRUE(waitFor([] { return wheel().Position == 0 && !wheel().moving; }));

    type(QStringLiteral("150"));
    click(QStringLiteral("btn_SetPos"));
    click(QStringLiteral("btnLeftLeft"));
    click(QStringLiteral("btnRight"));  // from 150 still: the poll has not seen the motor go
    EXPECT_EQ(gotos(), (std::vector<std::string>{"step goto 0 50", "step goto 0 160"}));
    EXPECT_TRUE(waitFor([] { return wheel().Position == 160 && !wheel().moving; }));

    // "Set pos" with 0 redefines where the motor stands without moving it.
    const std::int64_t physical = motor().physical;
    type(QStringLiteral("0"));
    click(QStringLiteral("btn_SetPos"));
    EXPECT_TRUE(waitFor([this] { return control<QLineEdit>(QStringLiteral("txtCurPos"))->text() == "0"; }));
    EXPECT_EQ(motor().physical, physical);
    EXPECT_TRUE(gotos().empty());
  });
  EXPECT_EQ(setting("Position"), "0");
}

TEST_F(ACalibration, RefusesWhatIsNoPositionAndSlotsWithoutOne) {
  calibrate([&] {
    motorCommands();
    for (const char* text : {"-5", "abc", "99999999999", ""}) {
      type(QLatin1String(text));
      click(QStringLiteral("btn_Goto"));
      click(QStringLiteral("btn_SetPos"));
    }
    EXPECT_TRUE(motorCommands().empty());

    // A taught position has 16 bits.
    type(QStringLiteral("40000"));
    click(QStringLiteral("btn_SetPos"));
    click(row("btnCopyPosToSlot", 0));
    EXPECT_FALSE(valid(0));
  });
  const auto boxes = prompts_.entries();
  ASSERT_EQ(boxes.size(), 9u);
  for (const auto& box : boxes) {
    EXPECT_EQ(box.text, "Incorrect position");
    EXPECT_EQ(box.buttons, "OK");
  }
  EXPECT_EQ(wheel().SlotPos[0], kUntaught);
}

// With slot 1 untaught there is nowhere to send the wheel when the window closes: the
// slot stays unknown. With nothing taught the slot count stays as it was.
TEST_F(ACalibration, ClosedWithSlot1UntaughtLeavesTheWheelWhereItIs) {
  calibrate([] {});
  EXPECT_EQ(wheel().TotalSlots, 5);
  calibrate([&] {
    goTo(2000);
    click(row("btnCopyPosToSlot", 1));
  });
  EXPECT_EQ(wheel().TotalSlots, 2);
  motorCommands();
  handBox().timer()->stop();
  for (int tick = 0; tick < 3; ++tick) TimerTick();
  EXPECT_EQ(wheel().CurrentSlot, 0);
  EXPECT_FALSE(wheel().slotMotion);
  EXPECT_EQ(shown("txtCurPos"), "-");
  EXPECT_TRUE(gotos().empty());
}

TEST_F(ACalibration, ShowsTheModeWithoutSettingItAndSetsTheOneChosen) {
  calibrate([&] {
    EXPECT_TRUE(control<QAbstractButton>(row("rdb_OperatingMode", 0))->isChecked());
    EXPECT_TRUE(motorCommands().empty()) << "opening set the mode again";
    click(row("rdb_OperatingMode", 1));
    EXPECT_EQ(wheel().OperatingMode, kAtikMode);
    EXPECT_EQ(shown("txtOperMode"), "ATIK MFW");
    EXPECT_TRUE(wheel().slotMotion) << "the search for slot 1 begins at once";
    EXPECT_EQ(wheel().TargetSlot, 1);
    click(row("rdb_OperatingMode", 0));
    EXPECT_EQ(wheel().OperatingMode, kStepperMode);
    EXPECT_FALSE(wheel().slotMotion);
    EXPECT_FALSE(motor().moving);
  });
  EXPECT_EQ(setting("OperatingMode"), "0");
}

// A language change while the window is open keeps what it shows of the taught slots.
TEST_F(ACalibration, FollowsALanguageChangeKeepingTheTaughtSlotsInSight) {
  calibrate([&] {
    goTo(1200);
    click(row("btnCopyPosToSlot", 0));
    common::tklApi().TKLSetLanguage(3082);
    EXPECT_TRUE(waitFor([] { return wheel().calibration->windowTitle() == "Calibración de la rueda"; }));
    EXPECT_EQ(control<QLabel>(QStringLiteral("Label1"))->text(), "Pos. rueda");
    EXPECT_EQ(slotShown(0), "1200");
    EXPECT_EQ(slotShown(1), " ---- ");
    EXPECT_TRUE(valid(0));
  });
}

}  // namespace
}  // namespace orvelix::filterwheel::test
