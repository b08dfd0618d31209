// The hand box without a controller: what it shows before the first tick and after,
// and which slot buttons each operating mode offers.
#include <set>

#include "filterwheel/tests/filter_wheel_fixture.h"

namespace orvelix::filterwheel::test {
namespace {

using AHandBox = FilterWheelTest;

TEST_F(AHandBox, ShowsItsLoadTextsUntilTheFirstTickAndThenThatItIsUnconnected) {
  ASSERT_TRUE(StartDriver());
  EXPECT_EQ(shown("ConectadoText"), "Waiting for conn");
  EXPECT_EQ(shown("txtCurPos"), "-");
  EXPECT_EQ(shown("txtMoving"), "Stopped");
  EXPECT_EQ(shown("txtOperMode"), "Stepper");
  EXPECT_EQ(shown("Label2"), "Orvelix Filter Wheel v. " ORVELIX_VERSION);
  EXPECT_EQ(handBox().windowTitle(), "MAIN Orvelix Carrowin");
  EXPECT_FALSE(handBox().windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(handBox().findChild<QWidget*>("picASCOM")->toolTip(), "Click to go to the ASCOM web site");
  EXPECT_EQ(handBox().findChild<QPushButton*>("btnCalibration")->text(), "Calibration");
  EXPECT_TRUE(handBox().isVisible());
  EXPECT_TRUE(waitFor([this] { return shown("ConectadoText") == "UNCONNECTED"; }));
  EXPECT_EQ(shown("txtCurPos"), "1");
}

TEST_F(AHandBox, OffersTheSlotButtonsOfItsMode) {
  const struct {
    const char* mode;
    std::vector<int> taught;
    std::set<int> enabled;  // buttons 0 to 7
  } cases[] = {
      // A taught slot 7 has its button even with slot 6 untaught.
      {"0", {25000, 25300, -1, -1, -1, -1, 26800}, {0, 1, 6}},
      {"0", {}, {}},
      // The index-marked wheel has five slots, whatever was taught.
      {"1", {100, 200, 300, 400, 500, 600, 700, 800}, {0, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("mode ") + c.mode + ", " + std::to_string(c.taught.size()) + " taught");
    orvelix::platform::Registry().deleteKey(orvelix::platform::Hive::CurrentUser, section());
    setSetting("OperatingMode", c.mode);
    setSetting("TotalSlots", "8");
    teach(c.taught);
    ASSERT_TRUE(StartDriver());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(slotButton(i)->isEnabled(), c.enabled.count(i) == 1) << "button " << i;
    EXPECT_EQ(slotButton(0)->text(), "1");
    EXPECT_EQ(slotButton(7)->text(), "8");
    ReleaseFilterWheel();
  }
}

}  // namespace
}  // namespace orvelix::filterwheel::test
