// The driver's start-up, settings and windows without a controller: what it reads from
// the settings and writes back, the hand box's options and language, the setup dialog.
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "common/tkl_binding.h"
#include "common/windows_api.h"
#include "pindriver/frm_setup.h"
#include "pindriver/pin_settings.h"
#include "pindriver/tests/pin_driver_fixture.h"

namespace orvelix::pindriver::test {
namespace {

using orvelix::common::tklApi;

using StoredSettings = PinDriverTest;

// All the odd values are stored first and read by one LoadPinSettings, so every field is checked
// from a single load.
TEST_F(StoredSettings, ThatAreNoValuesOfTheirRangeReadAsTheirDefaults) {
  // The library must give a positive handle and stays loaded until the last load of the test is
  // done.
  const std::int32_t library = common::LoadLib("libtkl.so");
  ASSERT_GT(library, 0);
  // 5000 digits, far past any 16-bit value, so it reads as the default 2.
  const std::string tooLong(5000, '7');
  const struct {
    const char* name;
    const char* stored;
    // Exactly one of offset and perPin is set in each row: offset picks SIntOffset, perPin the
    // array indexed by the name's last digit.
    std::int16_t PinSettings::*offset;
    std::array<std::int16_t, kPins> PinSettings::*perPin;
    std::int16_t read;
  } cases[] = {
      {"DeltaToActivate0", "abc", nullptr, &PinSettings::DeltaToActivate, 6},
      {"DeltaToActivate1", "40000", nullptr, &PinSettings::DeltaToActivate, 6},
      {"DeltaToActivate2", " 9 ", nullptr, &PinSettings::DeltaToActivate, 9},
      {"DeltaToActivate3", "-32768", nullptr, &PinSettings::DeltaToActivate, -32768},
      {"DeltaToDeActivate0", "1e3", nullptr, &PinSettings::DeltaToDeActivate, 2},
      {"DeltaToDeActivate1", "-4", nullptr, &PinSettings::DeltaToDeActivate, -4},
      {"DeltaToDeActivate2", "\x01\x02", nullptr, &PinSettings::DeltaToDeActivate, 2},
      {"DeltaToDeActivate3", tooLong.c_str(), nullptr, &PinSettings::DeltaToDeActivate, 2},
      {"OperatingMode0", "3", nullptr, &PinSettings::OperatingMode, kModeAuto},
      {"OperatingMode1", "-1", nullptr, &PinSettings::OperatingMode, kModeAuto},
      {"OperatingMode2", "1", nullptr, &PinSettings::OperatingMode, kModeOff},
      {"OperatingMode3", " 0 ", nullptr, &PinSettings::OperatingMode, kModeOn},
      {"SIntOffset", "3277", &PinSettings::SIntOffset, nullptr, 0},
  };
  for (const auto& c : cases) store(c.name, c.stored);
  const PinSettings settings = LoadPinSettings("OrvelixTapperly");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The pin is the name's last character as a digit, so "DeltaToActivate3" gives 3; for
    // SIntOffset it is meaningless and unused, since that row takes the offset member.
    const int pin = c.name[std::string(c.name).size() - 1] - '0';
    EXPECT_EQ(c.offset ? settings.*c.offset : (settings.*c.perPin)[pin], c.read);
  }
  // Both bounds of ±kMaxIntOffset are kept, while 3277 above fell back to 0.
  for (const char* offset : {"-3276", "3276"}) {
    store("SIntOffset", offset);
    EXPECT_EQ(LoadPinSettings("OrvelixTapperly").SIntOffset, std::stoi(offset));
  }
  // Each port has its own section, so values stored under the MAIN one leave the EXP one at
  // PinSettings{}.
  EXPECT_EQ(LoadPinSettings("OrvelixEXPTapperly"), PinSettings{}) << "nothing stored for the EXP port";
  common::FreeLib(library);
}

using PinDriverStart = PinDriverTest;

TEST_F(PinDriverStart, ShowsItsSettingsInTheHandBoxAndWritesThemBackAtTheEnd) {
  store("RegVer", "0.9.1");
  store("OperatingMode0", "1");
  store("OperatingMode1", "7");
  store("OperatingMode2", "0");
  store("DeltaToActivate3", "99999");
  store("SIntOffset", "-2");
  start();
  EXPECT_EQ(stored("RegVer"), ORVELIX_VERSION);
  EXPECT_EQ(window().windowTitle(), QStringLiteral("MAIN Orvelix Tapperly"));
  EXPECT_EQ(shown(QStringLiteral("lblVersion")), "Orvelix Tapperly v. " ORVELIX_VERSION);
  EXPECT_EQ(window().findChild<QWidget*>(QStringLiteral("frmPin(3)"))->property("title").toString(),
            QStringLiteral("Pin 4"));
  // The options run three per pin in mode order On 0, Off 1, Auto 2, so an index is 3 × pin +
  // mode: pin 0 Off is 1, pin 1 Auto is 5 (its stored 7 was refused), pin 2 On is 6, pin 3 Auto is
  // 11.
  for (int index : {1, 5, 6, 11}) EXPECT_TRUE(option(index)->isChecked()) << index;
  // Nothing is decided before the first tick, so every pin starts at -1.
  EXPECT_EQ(pinDriver().PinState, (std::array<std::int16_t, kPins>{-1, -1, -1, -1}));
  EXPECT_FALSE(pinDriver().linked);

  // Closing the hand box stops the driver and writes every setting back, corrected: mode 7 becomes
  // 2, activation 99999 becomes 6, and DeltaToDeActivate2, never stored, appears as its default 2.
  window().close();
  EXPECT_FALSE(pinDriver().running);
  const std::vector<std::pair<std::string, std::string>> written{
      {"OperatingMode0", "1"},    {"OperatingMode1", "2"},     {"OperatingMode2", "0"},
      {"OperatingMode3", "2"},    {"DeltaToActivate0", "6"},   {"DeltaToActivate3", "6"},
      {"DeltaToDeActivate2", "2"}, {"SIntOffset", "-2"}};
  for (const auto& [name, value] : written) EXPECT_EQ(stored(name), value) << name;
  EXPECT_TRUE(prompts_.entries().empty());
}

// Runs a copy of the tapperly binary as its own process in a folder with no libtkl.so; it must
// exit with 1 after exactly one critical box.
TEST_F(PinDriverStart, WithoutItsLibraryTellsTheUserAndShowsNoWindow) {
  // The program alone in a folder: it loads libtkl.so from its own folder only.
  const std::filesystem::path folder = std::filesystem::path(state_.root()) / "alone";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(testing::binPath("tapperly"), folder / "tapperly");
  testing::ChildProcess alone({(folder / "tapperly").string()});
  EXPECT_EQ(alone.wait(60s), 1);
  const auto boxes = prompts_.entries();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].program, "tapperly");
  EXPECT_EQ(boxes[0].title, "Problem");
  EXPECT_EQ(boxes[0].text, "Component or DLL missing\nFailed to load libtkl.so");
  EXPECT_EQ(boxes[0].icon, "critical");
}

using TheHandBox = PinDriverTest;

TEST_F(TheHandBox, AutoOptionOfPinOneSetsAutoForPinOneOnly) {
  // Mode 0 is On, so every pin starts On; option 2 is pin 0's Auto (3 × 0 + 2).
  for (int p = 0; p < kPins; ++p) store("OperatingMode" + std::to_string(p), "0");
  start();
  option(2)->click();
  EXPECT_EQ(pinDriver().settings.OperatingMode,
            (std::array<std::int16_t, kPins>{kModeAuto, kModeOn, kModeOn, kModeOn}));
  // Only pin 0's group changes: its On option is cleared while pin 1's On, option 3, stays
  // checked.
  EXPECT_FALSE(option(0)->isChecked());
  EXPECT_TRUE(option(3)->isChecked());
}

TEST_F(TheHandBox, FollowsTheHubsLanguageAndRepaintsEveryIndicatorFromTheRecordedStates) {
  start();
  EXPECT_EQ(shown(QStringLiteral("Label1")), "Internal Temp:");
  // The states are set directly, without a controller, so the language change must repaint each
  // indicator from them; an undecided pin shows OFF in the off colour.
  pinDriver().PinState = {kPinOn, kPinOff, kPinUndecided, kPinUndecided};
  tklApi().TKLSetLanguage(3082);
  TimerTick();
  EXPECT_EQ(shown(QStringLiteral("Label1")), "Temp interna:");
  EXPECT_EQ(shown(QStringLiteral("Label2")), "Temp externa:");
  EXPECT_EQ(shown(QStringLiteral("Label4(2)")), "Estado");
  EXPECT_EQ(window().findChild<QPushButton*>(QStringLiteral("cmdSetup"))->text(), QStringLiteral("Configuración"));
  // The first tick after the change shows the waiting text, and the next, still with no
  // controller, the unconnected one.
  EXPECT_EQ(shown(QStringLiteral("ConectadoText")), "Esperando conex");
  EXPECT_EQ(window().windowTitle(), QStringLiteral("MAIN Orvelix Tapperly"));
  const std::array<std::pair<const char*, QColor>, kPins> indicators{
      {{"ON", kLedOn}, {"OFF", kLedOff}, {"OFF", kLedOff}, {"OFF", kLedOff}}};
  for (int p = 0; p < kPins; ++p) {
    EXPECT_EQ(onOff(p), indicators[p].first) << p;
    EXPECT_EQ(led(p), indicators[p].second) << p;
  }
  TimerTick();
  EXPECT_EQ(shown(QStringLiteral("ConectadoText")), "DESCONECTADO");

  tklApi().TKLSetLanguage(1036);  // a language the tables lack: English
  TimerTick();
  EXPECT_EQ(shown(QStringLiteral("Label1")), "Internal Temp:");
}

// Runs `inDialog` on the setup dialog once it is open, then clicks `button` in it.
class TheSetupDialog : public PinDriverTest {
 protected:
  // The work is queued with a zero timer before cmdSetup is clicked, and ran must be true once
  // that click returns, so the open dialog has to run the event loop; that is where the queued
  // lambda finds setupDialog set.
  void runSetup(const std::function<void(frmSetup&)>& inDialog, const char* button,
                const std::function<void(frmSetup&)>& afterClick = {}) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      frmSetup* dialog = pinDriver().setupDialog;
      ASSERT_NE(dialog, nullptr);
      inDialog(*dialog);
      dialog->findChild<QPushButton*>(QLatin1String(button))->click();
      if (afterClick) afterClick(*dialog);
      ran = true;
    });
    window().findChild<QPushButton*>(QStringLiteral("cmdSetup"))->click();
    EXPECT_TRUE(ran);
    EXPECT_EQ(pinDriver().setupDialog, nullptr);
  }
  // An index below zero names a single box; otherwise the name is a control array member, such as
  // one pin's threshold box.
  static QLineEdit* box(frmSetup& dialog, const char* name, int index = -1) {
    return dialog.findChild<QLineEdit*>(index < 0 ? QLatin1String(name) : common::controlArrayName(name, index));
  }
};

TEST_F(TheSetupDialog, TakesWhatItCanReadResetsWhatItCannotAndWritesTheSettingsAtOnce) {
  start();
  // Each row types text into a box and gives what the box shows after OK: unreadable or
  // out-of-range text is reset, to 1 for an activation threshold and to 0 for a deactivation
  // threshold or the offset, while " -12 " is read as -12 but left as typed.
  const struct {
    const char* box;
    int pin;
    const char* typed;
    const char* shownAfter;
  } typed[] = {
      {"txtDeltaToActivate", 0, "abc", "1"},     {"txtDeltaToActivate", 1, "40000", "1"},
      {"txtDeltaToActivate", 2, " -12 ", " -12 "}, {"txtDeltaToActivate", 3, "", "1"},
      {"txtDeltaToDeactivate", 0, "-40000", "0"}, {"txtDeltaToDeactivate", 1, "8", "8"},
      {"txtDeltaToDeactivate", 2, "1e2", "0"},    {"txtDeltaToDeactivate", 3, "32767", "32767"},
      {"txtIntOffset", -1, "3277", "0"},
  };
  runSetup(
      [&](frmSetup& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configuration"));
        EXPECT_EQ(box(dialog, "txtDeltaToActivate", 0)->text(), QStringLiteral("6"));
        EXPECT_EQ(box(dialog, "txtIntOffset")->text(), QStringLiteral("0"));
        for (const auto& t : typed) box(dialog, t.box, t.pin)->setText(QString::fromLatin1(t.typed));
      },
      "cmdOK",
      [&](frmSetup& dialog) {
        for (const auto& t : typed)
          EXPECT_EQ(box(dialog, t.box, t.pin)->text().toStdString(), t.shownAfter) << t.box << t.pin;
      });
  const PinSettings& settings = pinDriver().settings;
  EXPECT_EQ(settings.DeltaToActivate, (std::array<std::int16_t, kPins>{1, 1, -12, 1}));
  EXPECT_EQ(settings.DeltaToDeActivate, (std::array<std::int16_t, kPins>{0, 8, 0, 32767}));
  EXPECT_EQ(settings.SIntOffset, 0);
  // Written before the program ends: a crash now loses nothing.
  EXPECT_TRUE(pinDriver().running);
  // -12 and 32767, the largest 16-bit value, are stored as plain numbers without the typed spaces.
  EXPECT_EQ(stored("DeltaToActivate2"), "-12");
  EXPECT_EQ(stored("DeltaToDeActivate3"), "32767");
  EXPECT_EQ(stored("SIntOffset"), "0");
  EXPECT_TRUE(window().timer()->isActive()) << "the timer runs again after the dialog";

  // A second run of the dialog accepts the lower offset bound -3276.
  runSetup([](frmSetup& dialog) { box(dialog, "txtIntOffset")->setText(QStringLiteral("-3276")); }, "cmdOK");
  EXPECT_EQ(pinDriver().settings.SIntOffset, -3276);
}

// Cancel changes neither the settings in memory nor the stored ones, even with one box holding
// unreadable text.
TEST_F(TheSetupDialog, CancelLeavesTheThresholdsAndTheOffsetAsTheyWere) {
  store("DeltaToActivate1", "9");
  store("SIntOffset", "4");
  start();
  const PinSettings before = pinDriver().settings;
  runSetup(
      [](frmSetup& dialog) {
        box(dialog, "txtDeltaToActivate", 1)->setText(QStringLiteral("3"));
        box(dialog, "txtIntOffset")->setText(QStringLiteral("abc"));
      },
      "cmdCancel");
  EXPECT_EQ(pinDriver().settings, before);
  EXPECT_EQ(stored("DeltaToActivate1"), "9");
  // DeltaToDeActivate1 was never stored, so its absence shows that Cancel wrote no value at all,
  // not even the unchanged ones.
  EXPECT_EQ(stored("DeltaToDeActivate1"), "<missing>") << "nothing written";
}

}  // namespace
}  // namespace orvelix::pindriver::test
