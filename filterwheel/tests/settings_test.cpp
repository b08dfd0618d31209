// The driver's settings without a controller: garbage in any stored value gives its
// default and never a position to go to; the end of the program writes them back.
#include <functional>

#include "filterwheel/client_requests.h"
#include "filterwheel/filter_wheel_settings.h"
#include "filterwheel/motion_mod.h"
#include "filterwheel/tests/filter_wheel_fixture.h"

namespace orvelix::filterwheel::test {
namespace {

using FilterWheelSettings = FilterWheelTest;

TEST_F(FilterWheelSettings, GarbageInAnyStoredValueGivesItsDefault) {
  const FilterWheelState& w = wheel();
  const struct {
    const char* name;
    std::string stored;
    std::function<bool()> holds;
  } cases[] = {
      {"Position", "abc", [&] { return w.Position == 25000 && w.target == 25000; }},
      {"Position", "99999999999", [&] { return w.Position == 25000; }},
      {"Position", "-1200", [&] { return w.Position == -1200; }},  // a count like any other
      {"AtikMoveRate", "0", [&] { return w.AtikMoveRate == 30; }},
      {"AtikMoveRate", "-1", [&] { return w.AtikMoveRate == 30; }},
      {"AtikMoveRate", "fast", [&] { return w.AtikMoveRate == 30; }},
      {"TotalSlots", "many", [&] { return w.TotalSlots == 5; }},
      {"CurrentSlot", "42", [&] { return w.CurrentSlot == 0; }},
      {"CurrentSlot", "-3", [&] { return w.CurrentSlot == 0; }},
      {"CurrentSlot", "x", [&] { return w.CurrentSlot == 1; }},
      {"OperatingMode", "?", [&] { return w.OperatingMode == kStepperMode; }},
      {"SlotPos1", "abc", [&] { return w.SlotPos[1] == kUntaught; }},
      {"SlotPos1", "-7", [&] { return w.SlotPos[1] == kUntaught; }},
      {"SlotPos1", "40000", [&] { return w.SlotPos[1] == kUntaught; }},
      {"SlotPos1", "1e3", [&] { return w.SlotPos[1] == kUntaught; }},
      {"SlotName2", std::string(10000, 'R'), [&] { return w.SlotName[2] == "Filter 2"; }},
      {"SlotName2", "   ", [&] { return w.SlotName[2] == "Filter 2"; }},
      {"SlotName2", " H-alpha 7nm ", [&] { return w.SlotName[2] == "H-alpha 7nm"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " = " + c.stored.substr(0, 20));
    orvelix::platform::Registry().deleteKey(orvelix::platform::Hive::CurrentUser, section());
    setSetting(c.name, c.stored);
    ASSERT_TRUE(StartDriver());
    EXPECT_TRUE(c.holds());
    ReleaseFilterWheel();
  }
}

// A mode the driver does not know moves nothing: its name says so and no slot can be
// asked for, by a button or a client.
TEST_F(FilterWheelSettings, AnUnknownOperatingModeOffersNoSlot) {
  setSetting("OperatingMode", "7");
  teach({25000, 25300});
  ASSERT_TRUE(StartDriver());
  EXPECT_EQ(shown("txtOperMode"), "..Error..");
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(slotButton(i)->isEnabled()) << i;
  EXPECT_FALSE(SlotCanBeReached(1));
}

// Slot tables of nine entries: a stored slot count of 9 or more reads and writes them
// all and no further, and keeps the count as it was.
TEST_F(FilterWheelSettings, ASlotCountBeyondTheTablesReadsAndWritesNineEntries) {
  setSetting("TotalSlots", "12");
  setSetting("SlotName8", "Dark");
  setSetting("SlotPos8", "27400");
  ASSERT_TRUE(StartDriver());
  EXPECT_EQ(SlotTableEnd(), 8);
  EXPECT_EQ(wheel().SlotName[8], "Dark");
  EXPECT_EQ(wheel().SlotPos[8], 27400);
  ReleaseFilterWheel();
  EXPECT_EQ(setting("TotalSlots"), "12");
  EXPECT_EQ(setting("SlotName8"), "Dark");
  EXPECT_EQ(setting("SlotName9"), "");
  EXPECT_EQ(setting("SlotPos9"), "");
}

TEST_F(FilterWheelSettings, TheEndWritesEverySettingAndTheSlotTablesUpToTheSlotCount) {
  setSetting("TotalSlots", "3");
  setSetting("MoveRate", "77");
  ASSERT_TRUE(StartDriver());
  wheel().SlotName[1] = "Luminance";
  ReleaseFilterWheel();
  const std::pair<const char*, const char*> written[] = {
      {"Position", "25000"}, {"MoveRate", "10"}, {"StoppedDuty", "0"}, {"MaxDuty", "1024"},
      {"OperatingMode", "0"}, {"TotalSlots", "3"}, {"CurrentSlot", "1"}, {"AtikMoveRate", "30"},
      {"SlotName0", "Filter 0"}, {"SlotName1", "Luminance"}, {"SlotName3", "Filter 3"}, {"SlotPos3", "-1"},
      {"SlotName4", ""}, {"SlotPos4", ""}, {"RegVer", ORVELIX_VERSION}};
  for (const auto& [name, value] : written) EXPECT_EQ(setting(name), value) << name;
}

}  // namespace
}  // namespace orvelix::filterwheel::test
