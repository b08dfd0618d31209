// The configuration dialog against the simulator: the sensor tests and factory
// values, what OK stores and what every other way out puts back, the utility lists
// and their Go buttons, the key filter, and the start with the user's session.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "common/tkl_binding.h"
#include "common/windows_api.h"
#include "hub/outer_world_control.h"
#include "hub/tests/hub_fixture.h"
#include "hub/utility_programs.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shared_record.h"
#include "testing/files.h"

namespace orvelix::hub::test {
namespace {

namespace fs = std::filesystem;
using orvelix::common::tklApi;
using orvelix::testing::ChildProcess;
using orvelix::testing::ScopedEnv;

// The per-user Run key; runValue reads the value named Orvelix under it.
constexpr char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// The program and arguments a desktop session runs for an autostart entry's Exec
// value: the value's escapes undone, then split at blanks outside double quotes, in
// which \" \` \$ and \\ stand for the character.
std::vector<std::string> SessionCommand(const std::string& exec) {
  std::string value;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    // First pass: a backslash and the character after it become one character: \s a space, \t a
    // tab, \n a newline, any other character itself. A backslash that ends the string is kept.
    if (exec[i] != '\\' || i + 1 == exec.size()) {
      value += exec[i];
      continue;
    }
    const char next = exec[++i];
    // Example: Observatory\stools becomes Observatory tools.
    value += next == 's' ? ' ' : next == 't' ? '\t' : next == 'n' ? '\n' : next;
  }
  std::vector<std::string> args;
  std::string arg;
  bool quoted = false, started = false;
  // Second pass: splits at spaces outside quotes. A quote sets started, so an empty pair of quotes
  // still gives an empty argument.
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // Inside quotes, a backslash before one of the four listed characters is dropped; before any
    // other character it falls to the last branch and stays.
    if (quoted && c == '\\' && i + 1 < value.size() &&
        std::string_view("\"`$\\").find(value[i + 1]) != std::string_view::npos) {
      arg += value[++i];
    } else if (c == '"') {
      quoted = !quoted;
      started = true;
    } else if (c == ' ' && !quoted) {
      if (started) args.push_back(arg);
      arg.clear();
      started = false;
    } else {
      arg += c;
      started = true;
    }
  }
  // The last argument has no space after it to end it.
  if (started) args.push_back(arg);
  return args;
}

class Configuration : public HubTest {
 protected:
  // The list in the user's configuration folder: the hub's own folder (the tests'
  // folder here) has none.
  void writeUtilityList(const std::string& text) {
    ASSERT_TRUE(orvelix::testing::writeFile(orvelix::platform::orvelixConfigDir() + "/" + kUtilityListName, text));
  }
  std::string runValue() {
    // The placeholder stays when the value cannot be read, which the start-up test compares
    // against after removal.
    std::string value = "<none>";
    orvelix::platform::Registry().getValue(orvelix::platform::Hive::CurrentUser, kRunKey, "Orvelix", value);
    return value;
  }
  static fs::path autostartEntry() {
    return fs::path(orvelix::platform::configHome()) / "autostart" / "Orvelix.desktop";
  }
  static orvelix::platform::TklShared sharedRecord() {
    const auto mapping = orvelix::platform::SharedRecordMapping::open();
    // With no live mapping, the record is compared with the values the shared image starts with.
    return mapping ? mapping->record() : orvelix::platform::initialSharedImage().record;
  }
  static QString text(frmConfig& dialog, const char* name) {
    // A line edit by that name gives its text; otherwise the control is taken as a label.
    if (auto* box = dialog.findChild<QLineEdit*>(QLatin1String(name))) return box->text();
    return control<QLabel>(dialog, name)->text();
  }
  static void click(frmConfig& dialog, const char* name) { control<QPushButton>(dialog, name)->click(); }
};

TEST_F(Configuration, TestsBothSensorsAsItOpensAndLoadsFactoryValuesWithATestAtOnce) {
  // The simulator reads 761 inside and 334 on the cable; with the LM61 defaults these give 65ºC
  // and 20ºC.
  plugController({"--temp-int", "761", "--temp-ext", "334"});
  startConnected();
  configure([this](frmConfig& dialog) {
    EXPECT_EQ(text(dialog, "txtIntC1"), "261");
    EXPECT_EQ(text(dialog, "txtIntC2"), "250");
    EXPECT_EQ(text(dialog, "txtIntF"), "1.8");
    EXPECT_EQ(text(dialog, "lblReadInt"), "761");
    EXPECT_EQ(text(dialog, "lblTempInt"), "65ºC");  // ((761 - 261) * 1.8 - 250) / 10
    EXPECT_EQ(text(dialog, "txtExtC1"), "84");
    EXPECT_EQ(text(dialog, "lblReadExt"), "334");
    EXPECT_EQ(text(dialog, "lblTempExt"), "20ºC");

    // Called once to drain the commands sent so far, so the next check sees only what the load
    // button sends.
    commandsSent();
    click(dialog, "cmdLoadDefLM60Int");
    // Loading factory values also tests the sensor at once, with one read of sensor 0.
    EXPECT_EQ(commandsSent(), std::vector<std::string>{"read temps 0"});
    EXPECT_EQ(text(dialog, "txtIntC1"), "133.5");
    EXPECT_EQ(text(dialog, "txtIntC2"), "0");
    EXPECT_EQ(text(dialog, "txtIntF"), "4.88");
    EXPECT_EQ(text(dialog, "lblTempInt"), "306ºC");
    // The loaded values are in the hub's state already, before OK.
    EXPECT_DOUBLE_EQ(hub().intC1, 133.5);
    // The LM60 values on the cable give 97.844, shown as 98.
    click(dialog, "cmdLoadDefLM60Ext");
    EXPECT_EQ(text(dialog, "lblTempExt"), "98ºC");  // (334 - 133.5) * 4.88 / 10
    click(dialog, "cmdLoadDefLM61Ext");
    // Each EXP load reads sensor 1, so two reads since the last drain.
    EXPECT_EQ(commandsSent(), (std::vector<std::string>{"read temps 1", "read temps 1"}));
    EXPECT_EQ(text(dialog, "txtExtC1"), "84");
    EXPECT_EQ(text(dialog, "lblTempExt"), "20ºC");
    click(dialog, "cmdLoadDefLM61Int");
    EXPECT_EQ(text(dialog, "txtIntC1"), "261");
    click(dialog, "CancelButton");
  });
  // After Cancel, the hub's C1 is the value in use before the dialog opened.
  EXPECT_DOUBLE_EQ(hub().intC1, 261.0);
  EXPECT_TRUE(window().isVisible());
}

TEST_F(Configuration, OkTakesOnlyTestedValuesAndCancelPutsBackThoseInUse) {
  plugController({"--temp-int", "761"});
  startConnected();
  auto typeC1 = [](frmConfig& dialog, const char* value) {
    QLineEdit* box = control<QLineEdit>(dialog, "txtIntC1");
    box->clear();
    QTest::keyClicks(box, value);
  };
  configure([&](frmConfig& dialog) {
    // Typed but never tested, so the hub's state keeps 261, and OK stores and shares 261.
    typeC1(dialog, "300");  // not tested
    click(dialog, "OKButton");
  });
  EXPECT_EQ(setting("IntTempSenC1"), "261");
  EXPECT_DOUBLE_EQ(sharedRecord().intSensorC1, 261.0);

  configure([&](frmConfig& dialog) {
    typeC1(dialog, "300");
    click(dialog, "cmdTestInt");
    // ((761 - 300) * 1.8 - 250) / 10 = 57.98, rounded to 58.
    EXPECT_EQ(text(dialog, "lblTempInt"), "58ºC");  // 57.98
    // Testing puts the typed value into the hub's state at once; Cancel then takes it back.
    EXPECT_DOUBLE_EQ(hub().intC1, 300.0);
    click(dialog, "CancelButton");
  });
  EXPECT_DOUBLE_EQ(hub().intC1, 261.0);
  EXPECT_EQ(setting("IntTempSenC1"), "261");

  configure([&](frmConfig& dialog) {
    EXPECT_EQ(text(dialog, "txtIntC1"), "261");
    // A fractional value is stored as it was typed, 300.5.
    typeC1(dialog, "300.5");
    click(dialog, "cmdTestInt");
    click(dialog, "OKButton");
  });
  EXPECT_EQ(setting("IntTempSenC1"), "300.5");
  // The sensor left alone is stored too, with its default 84.
  EXPECT_EQ(setting("ExtTempSenC1"), "84");
  EXPECT_DOUBLE_EQ(sharedRecord().intSensorC1, 300.5);
  EXPECT_DOUBLE_EQ(hub().intC1, 300.5);
}

TEST_F(Configuration, SaysWrongValuesWhenTheyGiveNoTemperatureAndErrorWhenTheSensorFails) {
  plugController({"--temp-int", "761"});
  startConnected();
  configure([&](frmConfig& dialog) {
    // F is 1 followed by 300 zeros, 1e300, so the temperature is far beyond 32 bits. The label
    // keeps its earlier 65ºC, and the one prompt checked below appears.
    control<QLineEdit>(dialog, "txtIntF")->setText(QStringLiteral("1") + QString(300, u'0'));
    click(dialog, "cmdTestInt");
    EXPECT_EQ(text(dialog, "lblTempInt"), "65ºC");  // unchanged

    // The simulator is told to fail the temperature read, so the external test shows Error and
    // ReadSensor closes the port.
    sim_->control("error read temps 3");
    click(dialog, "cmdTestExt");
    EXPECT_EQ(text(dialog, "lblTempExt"), "Error");
    EXPECT_FALSE(hub().portOpen);
    sim_->control("faults off");
    // Once faults are off, the next tick reopens the port closed by the failed read.
    EXPECT_TRUE(waitFor([] { return hub().portOpen; }));  // reopened by the next tick
    click(dialog, "CancelButton");
  });
  const auto boxes = prompts_.entries();
  // The failed sensor read adds no prompt of its own; only the wrong-values prompt is shown.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Error!");
  EXPECT_EQ(boxes[0].text, "Wrong values!");
  EXPECT_EQ(boxes[0].icon, "exclamation");
}

// Cancel, Escape and the window's close box all store nothing and put back what the
// dialog showed. The boxes take digits and the point only; a space still ticks a box.
TEST_F(Configuration, EveryWayOutButOkStoresNothingAndTheBoxesTakeOnlyNumbers) {
  writeUtilityList("MAIN,./focuser,Focuser\nMAIN,./carrowin,Filter wheel\n");
  setSetting("MainAutoLaunchPrg", "./focuser");
  plugController();
  startConnected();
  const struct {
    const char* way;
    std::function<void(frmConfig&)> close;
  } ways[] = {
      {"Cancel", [](frmConfig& dialog) { click(dialog, "CancelButton"); }},
      {"Escape", [](frmConfig& dialog) { QTest::keyClick(control<QLineEdit>(dialog, "txtIntC1"), Qt::Key_Escape); }},
      {"close box", [](frmConfig& dialog) { dialog.close(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    configure([&](frmConfig& dialog) {
      QLineEdit* box = control<QLineEdit>(dialog, "txtIntC1");
      box->clear();
      // Letters, the comma and the space are refused, leaving 300.5.
      QTest::keyClicks(box, "3a0,0 x.5");
      EXPECT_EQ(box->text(), "300.5");
      click(dialog, "cmdTestInt");
      // A space on a focused check box still toggles it, so the key filter acts on the number
      // boxes only.
      QTest::keyClick(control<QCheckBox>(dialog, "chkRunMinimized"), Qt::Key_Space);
      EXPECT_TRUE(control<QCheckBox>(dialog, "chkRunMinimized")->isChecked());
      EXPECT_EQ(control<QComboBox>(dialog, "cmbUPMain")->currentText(), "Focuser");
      // Picks Filter wheel, which every way out must undo.
      control<QComboBox>(dialog, "cmbUPMain")->setCurrentIndex(1);
      way.close(dialog);
    });
    EXPECT_FALSE(hub().configDialog->result());
    EXPECT_DOUBLE_EQ(hub().intC1, 261.0);
    // Empty results: nothing was written under these names.
    EXPECT_EQ(setting("RunMinimized"), "");
    EXPECT_EQ(setting("IntTempSenC1"), "");
    EXPECT_EQ(hub().utilProgram[kMainPort], "./focuser");
    // The selection shown at opening is put back on the dialog, so the next opening shows Focuser
    // again.
    EXPECT_EQ(control<QComboBox>(*hub().configDialog, "cmbUPMain")->currentText(), "Focuser");
    EXPECT_TRUE(window().isVisible());
  }
}

// A command line longer than the 79 characters of a short settings buffer comes back
// whole at the next start; a port left without a selection keeps its program.
TEST_F(Configuration, StoresTheProgramsAndStartOptionsChosenAndShowsThemAtTheNextStart) {
  const std::string longCommand =
      "/opt/observatory/tools/focus-control --port MAIN --profile /home/ann/profiles/winter-night.xml";
  // Longer than 79 characters, so a read cut to that length would show at the restart below.
  ASSERT_GT(longCommand.size(), 79u);
  writeUtilityList("MAIN,./focuser,Focuser\nMAIN," + longCommand + ",Winter focusing\nEXP,./dexlon,Focuser (EXP)\n");
  // ./kept is not among the EXP entries, so EXP shows no selection, and OK leaves ./kept stored.
  setSetting("ExpAutoLaunchPrg", "./kept");
  setSetting("ThirdAutoLaunchChk", "1");
  // THIRD is set to launch a helper, so the box starts ticked and is unticked in the dialog.
  setSetting("ThirdAutoLaunchPrg", orvelix::testing::testBinPath("io_show_env") + " " + state_.root() + "/third");
  plugController();
  startConnected();
  configure([&](frmConfig& dialog) {
    // No MAIN program is stored, so MAIN opens unselected and shows its placeholder.
    EXPECT_EQ(control<QComboBox>(dialog, "cmbUPMain")->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>(dialog, "cmbUPMain")->placeholderText(), "Please select");
    EXPECT_EQ(control<QComboBox>(dialog, "cmbUPExp")->count(), 1);
    EXPECT_TRUE(control<QCheckBox>(dialog, "chkUtilAutoLaunch(2)")->isChecked());
    control<QComboBox>(dialog, "cmbUPMain")->setCurrentIndex(1);
    control<QCheckBox>(dialog, "chkUtilAutoLaunch(0)")->setChecked(true);
    control<QCheckBox>(dialog, "chkUtilRunMinimized(0)")->setChecked(true);
    control<QCheckBox>(dialog, "chkUtilAutoLaunch(2)")->setChecked(false);
    control<QCheckBox>(dialog, "chkRunMinimized")->setChecked(true);
    click(dialog, "OKButton");
  });
  const std::vector<std::pair<std::string, std::string>> stored = {
      {"MainAutoLaunchPrg", longCommand},
      {"ExpAutoLaunchPrg", "./kept"},
      {"MainAutoLaunchChk", "1"},
      {"MainAutoLaunchMin", "1"},
      {"ExpAutoLaunchChk", "0"},
      {"ExpAutoLaunchMin", "0"},
      {"ThirdAutoLaunchChk", "0"},
      {"ThirdAutoLaunchMin", "0"},
      {"RunMinimized", "1"},
      {"AutoStart", "0"},
  };
  // Each name is checked on its own, so one wrong value does not hide the others.
  for (const auto& [name, value] : stored) EXPECT_EQ(setting(name), value) << name;
  EXPECT_EQ(hub().utilProgram[kMainPort], longCommand);

  // The hub is released and started again so the stored settings are read back. MAIN launching is
  // turned off first because the long command does not exist.
  ReleaseHub();
  setSetting("MainAutoLaunchChk", "0");  // the program does not exist
  ASSERT_EQ(StartHub(), StartOutcome::Running);
  EXPECT_EQ(hub().utilProgram[kMainPort], longCommand);
  EXPECT_EQ(control<QComboBox>(*hub().configDialog, "cmbUPMain")->currentText(), "Winter focusing");
  // RunMinimized 1 makes the restarted hub open minimized.
  EXPECT_TRUE(window().isMinimized());
}

TEST_F(Configuration, GoStartsTheSelectedProgramOrSaysWhatIsMissing) {
  const std::string report = state_.root() + "/started";
  // The helper gets the report path as its argument; the test later reads one word from that file.
  const std::string helper = orvelix::testing::testBinPath("io_show_env") + " " + report;
  writeUtilityList("MAIN," + helper + ",Reporter\nEXP," + state_.root() + "/no-such-program,Gone\n");
  setSetting("MainAutoLaunchPrg", helper);
  setSetting("ExpAutoLaunchPrg", state_.root() + "/no-such-program");
  plugController();
  startConnected();
  configure([&](frmConfig& dialog) {
    control<QCheckBox>(dialog, "chkUtilRunMinimized(0)")->setChecked(true);
    // Go on MAIN starts the helper; its Run minimized box is ticked, so the report should read
    // minimized.
    click(dialog, "cmdUtilLaunchNow(0)");
    // The EXP program does not exist, which gives the missing-program prompt.
    click(dialog, "cmdUtilLaunchNow(1)");
    // THIRD has no program, which gives the choose-a-program prompt.
    click(dialog, "cmdUtilLaunchNow(2)");
    click(dialog, "CancelButton");
  });
  // The program starts on its own, so the test waits up to 20 seconds for its report.
  ASSERT_TRUE(orvelix::testing::waitUntil([&] { return fs::exists(report); }, 20s));
  std::string show;
  std::ifstream(report) >> show;
  EXPECT_EQ(show, "minimized");
  const auto boxes = prompts_.entries();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "The requested utility program is missing!");
  EXPECT_EQ(boxes[1].text, "Please choose a program");
  for (const auto& box : boxes) {
    EXPECT_EQ(box.title, "Oops!");
    EXPECT_EQ(box.icon, "exclamation");
  }
}

TEST_F(Configuration, AFreshInstallOffersTheSuitesDriversForEachPort) {
  // The list shipped beside the binaries, read with no current programs; only the commands are
  // compared.
  const UtilityList list = ReadUtilityList(orvelix::testing::binPath(kUtilityListName), {});
  const std::array<std::vector<std::string>, kUtilityPorts> expected{
      {{"./focuser", "./carrowin", "./tapperly"}, {"./dexlon", "./fennimar", "./soltrane"}, {}}};
  for (std::size_t port = 0; port < kUtilityPorts; ++port) {
    std::vector<std::string> commands;
    for (const UtilityProgram& program : list.programs[port]) commands.push_back(program.command);
    EXPECT_EQ(commands, expected[port]) << "port " << port;
  }
}

TEST_F(Configuration, AutoStartPutsThisProgramInTheStartUpListAndTakesItOut) {
  plugController();
  startConnected();
  configure([](frmConfig& dialog) {
    control<QCheckBox>(dialog, "chkAutoStart")->setChecked(true);
    click(dialog, "OKButton");
  });
  // The Run value is this test executable's own path, quoted if it holds a blank.
  EXPECT_EQ(runValue(), StartupCommandLine(orvelix::platform::ownExecutablePath()));
  // The same start also writes a desktop autostart entry, and turning it off removes it.
  EXPECT_TRUE(fs::exists(autostartEntry()));
  EXPECT_EQ(setting("AutoStart"), "1");

  configure([](frmConfig& dialog) {
    EXPECT_TRUE(control<QCheckBox>(dialog, "chkAutoStart")->isChecked());
    control<QCheckBox>(dialog, "chkAutoStart")->setChecked(false);
    click(dialog, "OKButton");
  });
  EXPECT_EQ(runValue(), "<none>");
  EXPECT_FALSE(fs::exists(autostartEntry()));
  EXPECT_EQ(setting("AutoStart"), "0");

  // An autostart folder others may write into is not used: the user is told, and the
  // setting does not claim a start that will not happen.
  fs::permissions(autostartEntry().parent_path(), fs::perms::all);
  configure([](frmConfig& dialog) {
    control<QCheckBox>(dialog, "chkAutoStart")->setChecked(true);
    click(dialog, "OKButton");
  });
  EXPECT_EQ(runValue(), "<none>");
  EXPECT_EQ(setting("AutoStart"), "0");
  const auto boxes = prompts_.entries();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The hub could not be added to the start-up list!");
}

// The entry the hub writes for itself, for a hub installed in a folder with a blank,
// run the way a desktop session runs it at login.
TEST_F(Configuration, TheStartUpEntryOfAHubInAFolderWithABlankStartsIt) {
  plugController();
  const fs::path folder = fs::path(state_.root()) / "Observatory tools";
  fs::create_directories(folder);
  // The program and its library are copied so the hub runs from a path holding a blank.
  for (const char* file : {"orvelix", "libtkl.so"}) fs::copy_file(orvelix::testing::binPath(file), folder / file);
  const std::string program = (folder / "orvelix").string();
  // The library is loaded only to write the entry through it, and is freed right after.
  const std::int32_t library = orvelix::common::LoadLib("libtkl.so");
  ASSERT_GT(library, 0);
  ASSERT_EQ(tklApi().AddToStartup("Orvelix", StartupCommandLine(program).c_str()), 0);
  orvelix::common::FreeLib(library);

  std::string exec;
  std::ifstream entry(autostartEntry());
  for (std::string line; std::getline(entry, line);) {
    // If several lines start with Exec=, the last one is used.
    if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
  }
  const std::vector<std::string> command = SessionCommand(exec);
  // The session must get back the whole path, blank included, as one argument.
  ASSERT_EQ(command, std::vector<std::string>{program});

  // The started hub needs no display.
  ScopedEnv offscreen("QT_QPA_PLATFORM", "offscreen");
  ChildProcess started(command);
  const auto record = orvelix::platform::SharedRecordMapping::open();
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(orvelix::testing::waitUntil(
      [&] {
        // The hub is ready once the shared record names the child's pid as the hub's and shows the
        // link up.
        return orvelix::platform::loadWord(record->trailer().hubPid) == started.pid() &&
               orvelix::platform::loadWord(record->record().commUp) == 1;
      },
      30s));
  // SIGTERM goes through the hub's normal shutdown, which must end with exit code 0.
  started.signal(SIGTERM);
  EXPECT_EQ(started.wait(), 0);
}

}  // namespace
}  // namespace orvelix::hub::test
