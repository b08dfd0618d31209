// The focuser driver's logic without a controller: the focus line and the compensation
// step, the point texts, the settings as stored (also garbage), the profiles window and
// what the class's members answer and write to the call spy while unlinked.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cmath>

#include "common/program.h"
#include "common/windows_api.h"
#include "focuser/ascom_focuser.h"
#include "focuser/frm_temp_comp_profile.h"
#include "focuser/profile_store.h"
#include "focuser/settings.h"
#include "focuser/temp_comp.h"
#include "focuser/tests/focuser_fixture.h"
#include "runtime/clientobj/client_error.h"

namespace orvelix::focuser::test {
namespace {

using clientobj::ClientError;

// Worked case "scattered": the mean temperature is 1 and the mean position 200, the sum of
// products of deviations is 100 and of squared temperature deviations 2, so slope = 50 and
// intercept = 200 - 50 = 150. "one temperature" has no spread in temperature, so there is no slope
// to divide out and no line.
TEST(AFocusLine, IsTheLeastSquaresLineOfTheProfilesPoints) {
  const struct {
    const char* what;
    std::vector<std::pair<double, double>> points;
    // std::nullopt here means the fit must refuse these points.
    std::optional<FocusLine> line;
  } cases[] = {
      {"two points", {{10.0, 25000}, {20.0, 24000}}, FocusLine{-100, 26000}},
      {"below zero", {{-5.0, 25500}, {5.0, 24500}}, FocusLine{-100, 25000}},
      {"scattered", {{0.0, 100}, {1.0, 300}, {2.0, 200}}, FocusLine{50, 150}},
      {"one point", {{10.0, 25000}}, std::nullopt},
      {"one temperature", {{10.0, 25000}, {10.0, 24000}, {10.0, 23000}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<FocusLine> line = FitFocusLine(c.points);
    // Presence is compared first, so the dereferences below run only when both the fit and the
    // expectation hold a line.
    ASSERT_EQ(line.has_value(), c.line.has_value());
    if (!line) continue;
    // Tolerances absorb floating rounding in the sums; the intercept's is wider because it is in
    // thousands of steps.
    EXPECT_NEAR(line->slope, c.line->slope, 1e-9);
    EXPECT_NEAR(line->intercept, c.line->intercept, 1e-6);
  }
}

// Worked cases: absolute -100 * 15 + 26000 = 24500; relative 30000 + (-100) * (15 - 12) = 29700;
// steep -5000 * -20 + 26000 = 126000 clamps to 50000; long swing 1000 - 100 * 40 = -3000 clamps to
// 200; 24500.5 rounds to the even 24500 and 24501.5 to the even 24502.
TEST(ACompensationTarget, FollowsTheLineOrItsParallelWithinTheLimits) {
  const struct {
    const char* what;
    bool absolute;
    double temperature, slope, offset, oriTemp;
    std::int32_t oriPos, minStep, maxStep, target;
  } cases[] = {
      {"absolute at 15", true, 15.0, -100, 26000, 0, 0, 0, 50000, 24500},
      {"relative from 12 and 30000 at 15", false, 15.0, -100, 26000, 12.0, 30000, 0, 50000, 29700},
      {"steep line: the upper limit", true, -20.0, -5000, 26000, 0, 0, 0, 50000, 50000},
      {"long swing: the lower limit", false, 40.0, -100, 0, 0.0, 1000, 200, 50000, 200},
      {"a half goes to the even step", true, 1.0, 0.5, 24500, 0, 0, 0, 50000, 24500},
      {"and the other half too", true, 3.0, 0.5, 24500, 0, 0, 0, 50000, 24502},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh local state, so the slope and limits are exactly those of the case.
    FocuserState s;
    s.TCAbsolute = c.absolute;
    s.temperature = c.temperature;
    s.TCPendiente = c.slope;
    s.TCOffset = c.offset;
    s.TCOriTemp = c.oriTemp;
    s.TCOriPos = c.oriPos;
    s.MinStep = c.minStep;
    s.MaxStep = c.maxStep;
    EXPECT_EQ(CompensationTarget(s), c.target);
  }
}

// Works on the global focuser() state; the last line resets it so later tests do not inherit
// compensation being on.
TEST(ACompensationStep, ChecksEveryTCCheckEverySecondsAndOnlyAfterAChangeBeyondTCMinDelta) {
  FocuserState& s = focuser();
  s.TempCompActive = true;
  s.TCAbsolute = true;
  s.TCPendiente = -100;
  s.TCOffset = 26000;
  s.TCCheckEvery = 1800;
  s.TCMinDelta = 1;
  s.temperature = 15.0;

  // lastCompTemperature takes the temperature moved for, and compTickCounter restarts at 0 with
  // each move.
  CompensationStep();  // the first check after switching on always moves
  EXPECT_EQ(s.lastCompTemperature, 15.0);
  ASSERT_EQ(s.compTickCounter, 0);

  s.temperature = 20.0;
  int ticks = 0;
  // The 10000 bound ends the loop if no move ever comes, so the count check fails instead of
  // hanging.
  while (s.lastCompTemperature == 15.0 && ticks < 10000) {
    CompensationStep();
    ++ticks;
  }
  // 7202 calls at 250 ms each make 1800.5 seconds, just past TCCheckEvery's 1800.
  EXPECT_EQ(ticks, 7202);  // about 1800.5 seconds of 250 ms ticks

  // Setting the counter just below the point of a check makes the next call a check, without
  // looping again.
  s.compTickCounter = 7201;  // the next check is due
  // A change of 21 - 20 = 1 is not more than TCMinDelta 1, so no move, and the counter is left so
  // the next tick checks again.
  s.temperature = 21.0;      // a change of exactly TCMinDelta
  CompensationStep();
  EXPECT_EQ(s.lastCompTemperature, 20.0);
  EXPECT_EQ(s.compTickCounter, 7201) << "the check repeats at every tick";
  s.temperature = 21.5;
  // 21.5 - 20 = 1.5 exceeds TCMinDelta, so this check moves and records 21.5.
  CompensationStep();
  EXPECT_EQ(s.lastCompTemperature, 21.5);

  s.compTickCounter = 7201;
  // A temperature this low counts as no reading, so nothing is followed even though the check is
  // due.
  s.temperature = -25.5;  // no sensor: nothing to follow
  CompensationStep();
  EXPECT_EQ(s.lastCompTemperature, 21.5);
  // Resets the shared state this TEST changed, since it has no fixture to do it.
  s = FocuserState{};
}

// PointText drops a zero fraction ("-3") and writes a dot; the readers accept a dot or a comma,
// reject positions outside std::int32_t (2147483647 passes, 2147483648 does not), and read each
// half on its own, so a bad or missing focus still yields the temperature.
TEST(APoint, ReadsBackItsTemperatureAndPositionInEitherDecimalSign) {
  EXPECT_EQ(PointText(12.5, 24800), "Temp: 12.5 Focus: 24800");
  EXPECT_EQ(PointText(-3.0, 100), "Temp: -3 Focus: 100");
  const struct {
    const char* text;
    std::optional<double> temperature;
    std::optional<std::int32_t> position;
  } cases[] = {
      {"Temp: 12.5 Focus: 24800", 12.5, 24800},
      {"Temp: 12,5 Focus: 24800", 12.5, 24800},
      {"Temp: -7,25 Focus: 0", -7.25, 0},
      {"Temp: 20 Focus: 2147483647", 20.0, 2147483647},
      {"Temp: 20 Focus: 2147483648", 20.0, std::nullopt},
      {"Temp: 20 Focus: -99999999999", 20.0, std::nullopt},
      {"Temp: warm Focus: 100", std::nullopt, 100},
      {"Temp: 20 Focus: near", 20.0, std::nullopt},
      {"Temp: 20", 20.0, std::nullopt},
      {"Temp:", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PointTemperature(c.text), c.temperature);
    EXPECT_EQ(PointPosition(c.text), c.position);
  }
}

// Settings go through the library, as in the program.
class AFocuserStore : public FocuserTest {
 protected:
  // The settings reads and writes go through this library, so the handle must be valid before any
  // test body runs.
  void SetUp() override { ASSERT_GT(library_ = common::LoadLib("libtkl.so"), 0); }
  void TearDown() override {
    common::FreeLib(library_);
    // ReadProfileSettings writes the global state; resetting it keeps one test's values out of the
    // next.
    focuser() = FocuserState{};
  }
  std::int32_t library_ = -1;
};

// The scoped user state leaves the store empty, so every value here is a default and the profile
// key is the default profile's.
TEST_F(AFocuserStore, OnAFirstRunGivesTheDefaults) {
  ReadProfileSettings();
  const FocuserState& s = focuser();
  EXPECT_EQ(s.profileKey, "TCP:Default");
  EXPECT_EQ(s.currentPosition, 25000);
  EXPECT_EQ(s.MinStep, 0);
  EXPECT_EQ(s.MaxStep, 50000);
  EXPECT_EQ(s.StepSize, 4.0);
  EXPECT_EQ(s.MoveRate, 10);
  EXPECT_EQ(s.StoppedDuty, 0);
  EXPECT_EQ(s.MaxDuty, 1024);
  EXPECT_EQ(s.TCCheckEvery, 1800);
  EXPECT_EQ(s.TCMinDelta, 1);
  EXPECT_FALSE(s.TempCompActive);
}

// Each garbage text is written to every setting in turn; none is a plain decimal number ("1e3",
// "0x10" and "12 34" included), so each field must fall back to its default.
TEST_F(AFocuserStore, TakesTheDefaultForEveryValueItCannotUse) {
  const char* garbage[] = {"abc", "-", "1e3", "12 34", "\t", "0x10", "1,2,x"};
  const char* names[] = {"MaxStep", "MinStep", "Position", "StepSize", "ButtonStepInc", "MoveRate",
                         "StoppedDuty", "MaxDuty", "Model", "Halfstep", "StepMode", "TCCheckEvery", "TCMinDelta"};
  for (const char* text : garbage) {
    SCOPED_TRACE(text);
    for (const char* name : names) store(name, text, "TCP:Default");
    // Reset between rounds so each read starts from the same state.
    focuser() = FocuserState{};
    ReadProfileSettings();
    const FocuserState& s = focuser();
    EXPECT_EQ(s.MaxStep, 50000);
    EXPECT_EQ(s.MinStep, 0);
    EXPECT_EQ(s.currentPosition, 25000);
    EXPECT_EQ(s.StepSize, 4.0);
    EXPECT_EQ(s.ButtonStepInc, 26);
    EXPECT_EQ(s.MoveRate, 10);
    EXPECT_EQ(s.StoppedDuty, 0);
    EXPECT_EQ(s.MaxDuty, 1024);
    EXPECT_EQ(s.Model, 0);
    EXPECT_EQ(s.Halfstep, 0);
    EXPECT_EQ(s.StepMode, 0);
    EXPECT_EQ(s.TCCheckEvery, 1800);
    EXPECT_EQ(s.TCMinDelta, 1);
  }

  // Numbers beyond their type, or that cannot mean what they stand for: negative limits
  // and positions, powers and modes the controller refuses.
  const std::pair<const char*, const char*> beyond[] = {
      {"MaxStep", "99999999999"}, {"MinStep", "-500"}, {"Position", "-3"}, {"MaxDuty", "2000"}, {"StoppedDuty", "-1"},
      {"Model", "9"},      {"Halfstep", "2"},  {"StepMode", "4"},   {"MoveRate", "70000"},
      {"ButtonStepInc", "40000"}};
  // These values overwrite the garbage; settings not listed keep the last garbage text, which also
  // reads as its default.
  for (const auto& [name, text] : beyond) store(name, text, "TCP:Default");
  focuser() = FocuserState{};
  ReadProfileSettings();
  EXPECT_EQ(focuser().MaxStep, 50000);
  EXPECT_EQ(focuser().MinStep, 0);
  EXPECT_EQ(focuser().currentPosition, 25000);
  EXPECT_EQ(focuser().MaxDuty, 1024);
  EXPECT_EQ(focuser().StoppedDuty, 0);
  EXPECT_EQ(focuser().Model, 0);
  EXPECT_EQ(focuser().Halfstep, 0);
  EXPECT_EQ(focuser().StepMode, 0);
  EXPECT_EQ(focuser().MoveRate, 10);
  EXPECT_EQ(focuser().ButtonStepInc, 26);

  // Limits stored the wrong way round still bound the focuser.
  store("MinStep", "40000", "TCP:Default");
  store("MaxStep", "1000", "TCP:Default");
  ReadProfileSettings();
  EXPECT_EQ(focuser().MinStep, 1000);
  EXPECT_EQ(focuser().MaxStep, 40000);
}

// s is a reference to the global state, so after the reset below it shows what ReadProfileSettings
// restores, not what was saved.
TEST_F(AFocuserStore, KeepsNegativeCompensationValuesAcrossARestart) {
  FocuserState& s = focuser();
  s.TempCompActive = true;
  s.TCPendiente = -102.75;
  s.TCOffset = -1250.5;
  s.TCOriTemp = -12.3;
  s.TCOriPos = 24000;
  SaveSettings();
  EXPECT_EQ(stored("TCPendiente", "TCP:Default"), "-102.75");
  // Clears the state so the values below can only come from the store.
  focuser() = FocuserState{};

  ReadProfileSettings();
  EXPECT_TRUE(s.TempCompActive);
  EXPECT_EQ(s.TCPendiente, -102.75);
  EXPECT_EQ(s.TCOffset, -1250.5);
  EXPECT_EQ(s.TCOriTemp, -12.3);
  EXPECT_EQ(s.TCOriPos, 24000);

  // Written by a locale with a decimal comma.
  store("TCOriTemp", "-12,3", "TCP:Default");
  ReadProfileSettings();
  EXPECT_EQ(s.TCOriTemp, -12.3);

  // A line that cannot be read back is no line to follow.
  store("TCOffset", "lots", "TCP:Default");
  ReadProfileSettings();
  EXPECT_FALSE(s.TempCompActive);
}

// The driver running without a controller (no hub can be started from the tests' folder).
class AnUnlinkedFocuser : public FocuserTest {
 protected:
  // Started by hand (not by a client), with the driver's call spy lines going to traffic_.
  void SetUp() override {
    common::SetStartedByClient(false);
    ASSERT_TRUE(StartDriver());
    focuser().trafficWindow = &traffic_;
  }
  void TearDown() override {
    // Detached before release, so the release writes no traffic here and the driver keeps no
    // pointer to this fixture's recorder.
    focuser().trafficWindow = nullptr;
    FocuserTest::TearDown();
    common::SetStartedByClient(false);
  }
  frmTempCompProfile& profiles() { return *focuser().profileWindow; }
  QListWidget* list(const char* name) { return profiles().findChild<QListWidget*>(QLatin1String(name)); }
  void click(const char* name) { profiles().findChild<QPushButton*>(QLatin1String(name))->click(); }
  void addProfile(const char* name) {
    profiles().findChild<QLineEdit*>(QStringLiteral("TextInputNewProfile"))->setText(QLatin1String(name));
    click("cmdAddProfile");
  }
  std::vector<std::string> texts(const char* listName) {
    std::vector<std::string> all;
    for (int row = 0; row < list(listName)->count(); ++row) all.push_back(list(listName)->item(row)->text().toStdString());
    return all;
  }
  std::vector<std::string> boxes() {
    std::vector<std::string> all;
    for (const auto& box : prompts_.entries()) all.push_back(box.title + ": " + box.text);
    return all;
  }

  RecordedTraffic traffic_;
};

// Each member must throw the same not-connected error; the traffic list then shows which ones
// write before they check.
TEST_F(AnUnlinkedFocuser, RaisesNotConnectedFromEveryMemberThatNeedsTheLink) {
  const std::function<void()> members[] = {
      [] { ascom::IsMoving(); },          [] { ascom::Position(); },  [] { ascom::GetTempComp(); },
      [] { ascom::LetTempComp(true); },   [] { ascom::Temperature(); }, [] { ascom::Halt(); },
      [] { ascom::Move(26000); },
  };
  for (const auto& member : members) {
    try {
      member();
      ADD_FAILURE() << "no error";
    } catch (const ClientError& error) {
      // The code, source and text are the same for every member.
      EXPECT_EQ(error.code(), 0x80040402u);
      EXPECT_EQ(error.source(), "Orvelix Focuser Control");
      EXPECT_EQ(error.description(), "The focuser is not connected");
    }
  }
  // Only Position checks before it writes; IsMoving's traffic comes first.
  const std::vector<std::string> expected = {
      "char IsMoving: False", "start TempComp: ", "start TempComp: False -> True", "start Temperature: ",
      "start Halt", "start Move: 26000"};
  // Position writes nothing, IsMoving writes a char line, and the other members write start lines,
  // the TempComp setter with its old and new value.
  EXPECT_EQ(traffic_.lines, expected);

  try {
    // A failed link throws with the program's source, not the focuser's.
    ascom::LetLink(true);
    ADD_FAILURE() << "linked without a hub";
  } catch (const ClientError& error) {
    EXPECT_EQ(error.code(), 0x80040402u);
    EXPECT_EQ(error.source(), "Orvelix");
  }
  EXPECT_FALSE(ascom::GetLink());
  // These answer from the settings without the link: MaxIncrement and MaxStep both give MaxStep's
  // default 50000.
  EXPECT_TRUE(ascom::Absolute());
  EXPECT_TRUE(ascom::TempCompAvailable());
  EXPECT_EQ(ascom::MaxIncrement(), 50000);
  EXPECT_EQ(ascom::MaxStep(), 50000);
  EXPECT_EQ(ascom::StepSize(), 4.0);
  EXPECT_EQ(shown("PositionTF"), "25000");
  // The position label first shows the stored 25000; the driver's timer then marks both labels as
  // unconnected.
  EXPECT_TRUE(waitFor([this] { return shown("PositionTF") == "NO CONN" && shown("TempTF") == "N.C."; }));
}

// Expected outcomes: by hand, ignored as not auto launch; by a client with two objects, ignored as
// not last user; after one ClassTerminate, done.
TEST_F(AnUnlinkedFocuser, NeverUnlinksForLinkFalseAndSaysWhy) {
  // Started by hand, the program belongs to its user.
  ascom::LetLink(false);
  // Started by a client: only its last object may, and even then the port stays linked.
  common::SetStartedByClient(true);
  // Both flags are set, so the driver treats itself as started by a client.
  focuser().startedByHand = false;
  // Two objects are counted, so the first LetLink(false) is not from the last user.
  ascom::ClassInitialize();
  ascom::ClassInitialize();
  ascom::LetLink(false);
  // One object remains, which makes the next LetLink(false) the last user's.
  ascom::ClassTerminate();
  ascom::LetLink(false);
  const std::vector<std::string> expected = {
      "start Link: False -> False", "end  (ignored, not auto launch)",
      "start Link: False -> False", "end  (ignored, not last user)",
      "start Link: False -> False", "end  (done)"};
  EXPECT_EQ(traffic_.lines, expected);
  // The last LetLink(false) is done, yet one object remains, so the program still runs.
  EXPECT_TRUE(focuser().running) << "one object is still held";
}

// Names are trimmed, adding a profile selects it (row 1, key "TCP:Winter"), and a blank name is
// refused with a box.
TEST_F(AnUnlinkedFocuser, KeepsProfilesAddedSelectedAndDeleted) {
  addProfile("  Night  ");
  addProfile("Winter");
  EXPECT_EQ(texts("ListProfiles"), (std::vector<std::string>{"Night", "Winter"}));
  EXPECT_EQ(focuser().profileKey, "TCP:Winter");
  EXPECT_EQ(stored("TCPSelected"), "1");
  addProfile("   ");
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Attention: Please write a name for the profile"}));

  // A profile starts with the settings of the one before; a selected one brings its own.
  focuser().MaxStep = 30000;
  // Closing the window saves the current profile, so Winter keeps the MaxStep of 30000 set just
  // before.
  profiles().done(0);
  // Written behind the driver's back; selecting Night must read it back from the store.
  store("MaxStep", "42000", "TCP:Night");
  list("ListProfiles")->setCurrentRow(0);
  EXPECT_EQ(focuser().profileKey, "TCP:Night");
  EXPECT_EQ(focuser().MaxStep, 42000);
  EXPECT_EQ(stored("MaxStep", "TCP:Winter"), "30000");
  EXPECT_EQ(shown("lblProfile"), "Night");

  list("ListProfiles")->setCurrentRow(-1);
  // With no row selected, the removal is refused with a note.
  click("cmdRmvProfile");
  EXPECT_EQ(boxes().back(), "Note: To remove a profile first select one");
  list("ListProfiles")->setCurrentRow(0);
  click("cmdRmvProfile");
  EXPECT_EQ(texts("ListProfiles"), (std::vector<std::string>{"Winter"}));
  EXPECT_EQ(focuser().profileKey, "TCP:Winter");
  // After Night's removal Winter is selected, so this removes it and the driver falls back to the
  // default profile, selection -1 and a count of 0.
  click("cmdRmvProfile");
  EXPECT_EQ(focuser().profileKey, "TCP:Default");
  EXPECT_EQ(focuser().selectedProfile, -1);
  EXPECT_EQ(stored("TCPSelected"), "-1");
  EXPECT_EQ(stored("TempCompProfiles"), "0");
  EXPECT_EQ(stored("MaxStep", "TCP:Night"), "42000") << "a removed profile's settings stay";
}

TEST_F(AnUnlinkedFocuser, TakesAtMostFortyPointsAndFitsOnlyWhatIsStored) {
  click("cmdAddPoint");
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Attention: You have to select / create a profile in the upper list"}));
  addProfile("Night");
  for (int n = 0; n < 41; ++n) {
    focuser().temperature = 10.0 + n * 0.5;
    focuser().currentPosition = 25000 - n * 50;
    click("cmdAddPoint");
  }
  EXPECT_EQ(list("ListEntries")->count(), 40);
  EXPECT_EQ(boxes().back(), "Please note: You've reached the maximum number of definible points");
  EXPECT_EQ(texts("ListEntries")[1], "Temp: 10.5 Focus: 24950");
  // The points are still only in the window's list; the fit reads the store, which has none yet.
  EXPECT_FALSE(AjusteCuadradosForTCPSelected()) << "points count once the window closed";

  profiles().done(0);
  EXPECT_EQ(stored("TCPCount", "TCP:Night"), "40");
  ASSERT_TRUE(AjusteCuadradosForTCPSelected());
  // Each 0.5 degree the position falls by 50 steps, so the slope is -100 steps per degree.
  EXPECT_NEAR(focuser().TCPendiente, -100, 1e-9);

  list("ListEntries")->setCurrentRow(-1);
  click("cmdRmvPoint");
  EXPECT_EQ(boxes().back(), "Note: You have to select a point to remove");
  list("ListEntries")->setCurrentRow(0);
  click("cmdRmvPoint");
  // A point's removal writes the new count at once, without closing the window.
  EXPECT_EQ(stored("TCPCount", "TCP:Night"), "39") << "a removal is saved at once";

  // A point that does not read as one: no line, and the user is told.
  store("Point:3", "Temp: 12.5 Focus: far", "TCP:Night");
  // One unreadable stored point spoils the whole fit, and switching on is refused with the message
  // box.
  EXPECT_FALSE(AjusteCuadradosForTCPSelected());
  EXPECT_FALSE(SwitchTempComp(true));
  EXPECT_EQ(boxes().back(),
            "Attention: Make sure you have an active temperature compensation profile\n"
            "with at least 2 data points temperature / posititon");
}

// 60000 exceeds MaxStep 50000, 99999999999 does not fit std::int32_t and "x" is no number; each
// gives the same out-of-bounds box.
TEST_F(AnUnlinkedFocuser, GoesOnlyToPointsWithinTheLimits) {
  addProfile("Night");
  click("cmdGotoPoint");
  EXPECT_EQ(boxes().back(), "Note: You have to select a point to Go to!");
  for (const char* point : {"Temp: 10 Focus: 60000", "Temp: 10 Focus: 99999999999", "Temp: 10 Focus: x"}) {
    list("ListEntries")->addItem(QLatin1String(point));
    list("ListEntries")->setCurrentRow(list("ListEntries")->count() - 1);
    click("cmdGotoPoint");
    EXPECT_EQ(boxes().back(), "Orvelix: Position out of bounds, please check!") << point;
  }
}

// No SetUp: each test starts the driver itself after storing what it needs.
class AStartingFocuser : public FocuserTest {};

// 2 and -7 lie outside a two-entry list and "many" is no number; each falls back to the default
// profile while the list still shows both names.
TEST_F(AStartingFocuser, TreatsAStoredSelectionOutsideTheListAsNone) {
  for (const char* selected : {"2", "-7", "many"}) {
    SCOPED_TRACE(selected);
    storeProfiles({{"Night", {}}, {"Winter", {}}}, 0);
    store("TCPSelected", selected);
    ASSERT_TRUE(StartDriver());
    EXPECT_EQ(focuser().profileKey, "TCP:Default");
    EXPECT_EQ(focuser().selectedProfile, -1);
    EXPECT_EQ(focuser().profileWindow->findChild<QListWidget*>(QStringLiteral("ListProfiles"))->count(), 2);
    // Released each round, so the next StartDriver reads the store anew.
    ReleaseFocuser();
  }
  // Row 1 is Winter; the default profile's stored position, not being in use, is left as it was.
  store("TCPSelected", "1");
  store("Position", "31000", "TCP:Default");
  ASSERT_TRUE(StartDriver());
  EXPECT_EQ(focuser().profileKey, "TCP:Winter");
  EXPECT_EQ(stored("Position", "TCP:Default"), "31000") << "a profile not in use keeps its position";
}

// 70000 exceeds MaxStep 40000, so the position is clamped to 40000, shown, and written back on
// release along with RegVer.
TEST_F(AStartingFocuser, ClampsAStoredPositionIntoTheLimits) {
  store("Position", "70000", "TCP:Default");
  store("MaxStep", "40000", "TCP:Default");
  ASSERT_TRUE(StartDriver());
  EXPECT_EQ(focuser().currentPosition, 40000);
  EXPECT_EQ(shown("PositionTF"), "40000");
  ReleaseFocuser();
  EXPECT_EQ(stored("Position", "TCP:Default"), "40000");
  EXPECT_EQ(stored("RegVer"), ORVELIX_VERSION);
}

}  // namespace
}  // namespace orvelix::focuser::test
