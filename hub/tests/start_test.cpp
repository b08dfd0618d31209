// The hub's start-up: its failures, what it hands the library, the utility programs it
// starts, and its shutdown.
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>

#include <QTimer>

#include "common/tkl_binding.h"
#include "common/windows_api.h"
#include "hub/tests/hub_fixture.h"
#include "platform/shared_record.h"

namespace orvelix::hub::test {
namespace {

using orvelix::common::tklApi;
using orvelix::testing::ChildProcess;

using HubStart = HubTest;

// Copies only the program binary into a fresh folder, so the library it loads from its own folder
// is absent there. The run must exit with code 1 after showing exactly one critical box titled
// "Problem".
TEST_F(HubStart, WithoutItsLibraryTellsTheUserAndEndsWithoutAWindow) {
  // The program alone in a folder: it loads libtkl.so from its own folder only.
  const std::filesystem::path folder = std::filesystem::path(state_.root()) / "alone";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(orvelix::testing::binPath("orvelix"), folder / "orvelix");
  ChildProcess alone({(folder / "orvelix").string()});
  EXPECT_EQ(alone.wait(60s), 1);
  const auto boxes = prompts_.entries();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].program, "orvelix");
  EXPECT_EQ(boxes[0].title, "Problem");
  EXPECT_EQ(boxes[0].text, "Failed to load libtkl.so");
  EXPECT_EQ(boxes[0].icon, "critical");
}

TEST_F(HubStart, WhileAnotherHubRunsEndsSilentlyAndLeavesItAlone) {
  // The test itself calls into the library, so the library must load here; a handle of 0 or less
  // stops the test at once.
  const std::int32_t library = orvelix::common::LoadLib("libtkl.so");
  ASSERT_GT(library, 0);
  // The test process claims the running-hub role through the library before it starts a hub, so
  // the started hub finds that role already taken.
  tklApi().TKLMainArrives();  // this process plays the hub that runs
  // The running hub's language is set first, so the check below can show that the second hub left
  // it unchanged.
  tklApi().TKLSetLanguage(3082);

  // The second hub creates no hand box and shows no box. The library still reports the main
  // program present, with the language as it was.
  EXPECT_EQ(StartHub(), StartOutcome::AnotherHubRuns);
  EXPECT_EQ(hub().handBox, nullptr);
  EXPECT_TRUE(prompts_.entries().empty());
  EXPECT_EQ(tklApi().TKLMainIsPresent(), 1);
  EXPECT_EQ(tklApi().TKLGetLanguage(), 3082);
  // The main role is given up before the library handle is freed.
  tklApi().TKLMainExits();
  orvelix::common::FreeLib(library);
}

TEST_F(HubStart, HandsTheStoredSensorCalibrationToTheLibrary) {
  // Each case lists the stored settings and the six values expected in the shared record. With
  // nothing stored, the record gets 261, 250, 1.8 and 84, 250, 1.8. A comma is read as the decimal
  // mark, so "4,88" gives 4.88. Text, a blank and the negative "-5" all leave the defaults.
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> stored;
    double intC1, intC2, intF, extC1, extC2, extF;
  } cases[] = {
      {"nothing stored", {}, 261.0, 250.0, 1.8, 84.0, 250.0, 1.8},
      {"decimal comma", {{"IntTempSenF", "1,8"}, {"ExtTempSenF", "4,88"}}, 261.0, 250.0, 1.8, 84.0, 250.0, 4.88},
      {"decimal point", {{"IntTempSenF", "1.8"}, {"ExtTempSenC1", "133.5"}}, 261.0, 250.0, 1.8, 133.5, 250.0, 1.8},
      {"not numbers", {{"IntTempSenC1", "abc"}, {"IntTempSenC2", "-5"}, {"ExtTempSenC2", " "}},
       261.0, 250.0, 1.8, 84.0, 250.0, 1.8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Deleting the whole settings key makes each case start from the defaults rather than from the
    // previous case's values.
    orvelix::platform::Registry().deleteKey(orvelix::platform::Hive::CurrentUser, "Software\\Brindell\\Orvelix");
    for (const auto& [name, value] : c.stored) setSetting(name, value);
    ASSERT_EQ(StartHub(), StartOutcome::Running);
    // The record is read through its own mapping once the hub reports Running.
    const auto record = orvelix::platform::SharedRecordMapping::open();
    ASSERT_NE(record, nullptr);
    const orvelix::platform::TklShared& shared = record->record();
    EXPECT_DOUBLE_EQ(shared.intSensorC1, c.intC1);
    EXPECT_DOUBLE_EQ(shared.intSensorC2, c.intC2);
    EXPECT_DOUBLE_EQ(shared.intSensorF, c.intF);
    EXPECT_DOUBLE_EQ(shared.extSensorC1, c.extC1);
    EXPECT_DOUBLE_EQ(shared.extSensorC2, c.extC2);
    EXPECT_DOUBLE_EQ(shared.extSensorF, c.extF);
    // Releasing the hub before the next case lets StartHub run a full start-up again.
    ReleaseHub();
  }
}

// Each round starts the hub once with the settings of the three ports. In the table,
// MISSING stands for a program that does not exist and REPORT x for one that writes
// how it was started into the file x.
TEST_F(HubStart, StartsTheUtilityProgramOfEachPortAndNamesTheOnesMissing) {
  // Turns the table's shorthand into real command lines. "MISSING --fast" becomes a quoted path in
  // a folder that does not exist, followed by " --fast". "REPORT main" becomes the io_show_env
  // test program, with the file main in the root folder as its argument.
  auto expand = [&](std::string command) {
    if (command.rfind("MISSING", 0) == 0) command.replace(0, 7, "\"" + state_.root() + "/no such folder/tool\"");
    if (command.rfind("REPORT ", 0) == 0)
      command = orvelix::testing::testBinPath("io_show_env") + " " + state_.root() + "/" + command.substr(7);
    return command;
  };
  // In the first round, the missing program and the empty command line are both asked to start,
  // and each gives one box; the empty one names "()". The third port starts minimized. In the
  // second round, the main port starts normal because its minimized setting is empty. Launch
  // values "0" and "abc" start nothing and give no box.
  const struct {
    const char* what;
    std::array<const char*, kUtilityPorts> program, launch, minimized;
    std::vector<std::string> missing;                   // named in "Oops!" boxes, in this order
    std::array<const char*, kUtilityPorts> startedAs;  // its show state; nullptr: not started
  } rounds[] = {
      {"missing, empty, minimized", {"MISSING --fast", "", "REPORT third"}, {"1", "1", "1"}, {"1", "0", "1"},
       {"MISSING --fast", ""}, {nullptr, nullptr, "minimized"}},
      {"normal, and not asked to start", {"REPORT main", "MISSING", "MISSING"}, {"1", "0", "abc"}, {"", "1", "1"},
       {}, {"normal", nullptr, nullptr}},
  };
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.what);
    for (std::size_t port = 0; port < kUtilityPorts; ++port) {
      setSetting(kUtilitySettings[port].program, expand(round.program[port]));
      setSetting(kUtilitySettings[port].launch, round.launch[port]);
      setSetting(kUtilitySettings[port].minimized, round.minimized[port]);
    }
    ASSERT_EQ(StartHub(), StartOutcome::Running);

    std::vector<std::string> boxes, expected;
    // Every box shown during start-up must be an exclamation box titled "Oops!". Their texts are
    // compared, in order, with the expected list.
    for (const auto& box : prompts_.entries()) {
      EXPECT_EQ(box.title, "Oops!");
      EXPECT_EQ(box.icon, "exclamation");
      boxes.push_back(box.text);
    }
    for (const std::string& command : round.missing)
      expected.push_back("The requested utility program (" + expand(command) + ") is missing!");
    EXPECT_EQ(boxes, expected);
    for (std::size_t port = 0; port < kUtilityPorts; ++port) {
      if (round.startedAs[port] == nullptr) continue;
      // Drops the seven-character "REPORT " prefix to get the report file's name.
      const std::string report = std::string(round.program[port]).substr(7);
      const std::string path = state_.root() + "/" + report;
      // The program runs detached, so its report may appear only after StartHub returns; the wait
      // allows up to 20 seconds.
      ASSERT_TRUE(orvelix::testing::waitUntil([&] { return std::filesystem::exists(path); }, 20s)) << report;
      std::string show;
      // The first word of the report is the show state the program was started with.
      std::ifstream(path) >> show;
      EXPECT_EQ(show, round.startedAs[port]) << report;
    }
    ReleaseHub();
    // Removing the prompt log keeps the next round's box list to that round's own boxes.
    std::filesystem::remove(prompts_.path());
  }
}

// A numeric language setting reaches the library and the window's texts. When the window closes,
// the hub writes its language back to the settings.
TEST_F(HubStart, SharesItsLanguageAndStoresItWhenItEnds) {
  setSetting("Language", "3082");
  ASSERT_EQ(StartHub(), StartOutcome::Running);
  EXPECT_EQ(tklApi().TKLGetLanguage(), 3082);
  EXPECT_EQ(tklApi().TKLMainIsPresent(), 1);
  EXPECT_EQ(shown("ConectadoText"), "Esperando conex");
  EXPECT_TRUE(window().isVisible());
  EXPECT_TRUE(window().timer()->isActive());

  // With no controller plugged in, the hub says so and keeps trying.
  EXPECT_TRUE(waitFor([this] { return shown("ConectadoText") == "DESCONECTADO"; }));
  EXPECT_FALSE(hub().portOpen);

  const auto record = orvelix::platform::SharedRecordMapping::open();
  ASSERT_NE(record, nullptr);
  // The setting is overwritten with text before closing, so reading 3082 afterwards shows that the
  // hub stored its own value on close.
  setSetting("Language", "not a number");
  window().close();
  EXPECT_EQ(setting("Language"), "3082");
  EXPECT_FALSE(window().timer()->isActive());
  // After the close, the library handle is -1 and the shared record no longer shows a main
  // program.
  EXPECT_EQ(hub().libHandle, -1);
  EXPECT_EQ(record->record().mainPresent, 0);
}

// Offscreen there is no notification area: a minimized window stays on the task bar.
TEST_F(HubStart, ShowsItsWindowAsItsStarterOrItsSettingsAsk) {
  // In the table, focus is taken in the two cases without ORVELIX_SHOW. The window is minimized
  // when ORVELIX_SHOW is "minimized" or, without that variable, when RunMinimized is "1".
  const struct {
    std::optional<std::string> show;  // ORVELIX_SHOW from the program that started the hub
    const char* runMinimized;
    bool minimized;
    bool takesFocus;
  } cases[] = {
      {std::nullopt, "", false, true},
      {"normal", "0", false, false},
      {"minimized", "", true, false},
      {std::nullopt, "1", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.show.value_or("started by the user") + ", RunMinimized " + c.runMinimized);
    orvelix::testing::ScopedEnv show("ORVELIX_SHOW", c.show);
    setSetting("RunMinimized", c.runMinimized);
    ASSERT_EQ(StartHub(), StartOutcome::Running);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().isMinimized(), c.minimized);
    // With WA_ShowWithoutActivating set, the window was shown without taking focus.
    EXPECT_EQ(window().testAttribute(Qt::WA_ShowWithoutActivating), !c.takesFocus);
    ReleaseHub();
  }
}

// A language value that does not parse as a number gives language 9 and the English status text.
TEST_F(HubStart, ReadsALanguageThatIsNoNumberAsEnglish) {
  setSetting("Language", "Español");
  ASSERT_EQ(StartHub(), StartOutcome::Running);
  EXPECT_EQ(tklApi().TKLGetLanguage(), 9);
  EXPECT_EQ(shown("ConectadoText"), "Waiting for conn");
}

}  // namespace
}  // namespace orvelix::hub::test
