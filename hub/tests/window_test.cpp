// The hub window against the simulator: status, port users, versions, the three
// buttons in each state, and supervision while the configuration dialog is open.
#include <QTimer>
#include <filesystem>

#include "common/ml_string_module.h"
#include "common/tkl_binding.h"
#include "hub/firmware_version.h"
#include "hub/frm_config.h"
#include "hub/port_user_label.h"
#include "hub/tests/hub_fixture.h"

namespace orvelix::hub::test {
namespace {

using orvelix::common::tklApi;
using orvelix::testing::ChildProcess;
using orvelix::testing::ScopedEnv;

TEST(FirmwareVersion, GivesTheModelAndTheVersionFromItsDigits) {
  // In the table, the thousands digit picks the model (1 Orvelix, 2 Dorrimac, 3 Ventrisk, 4 Error)
  // and the last three digits give the dotted version. 12123 adds the boot code with a "BL "
  // prefix, while 21105 does not.
  const struct {
    std::int32_t version;
    const char* model;
    const char* firmware;
    bool bootCode;
  } cases[] = {
      {2123, "Dorrimac", "1.2.3", false}, {12123, "Dorrimac", "BL 1.2.3", true},
      {3040, "Ventrisk", "0.4.0", false}, {4040, "Error", "0.4.0", false},
      {1105, "Orvelix", "1.0.5", false},  {21105, "Orvelix", "1.0.5", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(HardwareModelName(c.version), c.model);
    EXPECT_EQ(FirmwareVersionText(c.version), c.firmware);
    EXPECT_EQ(AtBootloaderVersion(c.version), c.bootCode);
  }
}

TEST(PortUserText, NamesTheDriverOnEachPortInBothLanguages) {
  // Code 6 differs by port: on MAIN it reads "Relay error!", on EXP "Relay control". Codes 50 to
  // 54 name user-defined drivers 1 to 5, while 8, 55 and -1 give "Error!". The Spanish column is
  // checked on MAIN only.
  const struct {
    std::int32_t code;
    const char* main;
    const char* exp;
    const char* spanish;  // on MAIN
  } cases[] = {
      {0, "Empty", "Empty", "Vacío"},
      {1, "Focuser", "Focuser", "Enfocador"},
      {2, "Carrowin", "Carrowin", "Rueda Porta Filtros"},
      {3, "InstrRotator", "InstrRotator", "Rotador de instr."},
      {4, "DomeRotator", "DomeRotator", "Rotador de Cúpula"},
      {5, "Fan control", "Fan control", "Fan control"},
      {6, "Relay error!", "Relay control", "Relay error!"},
      {7, "Tapperly", "Tapperly", "Tapperly"},
      {8, "Error!", "Error!", "Error!"},
      {50, "User defined 1", "User defined 1", "User defined 1"},
      {54, "User defined 5", "User defined 5", "User defined 5"},
      {55, "Error!", "Error!", "Error!"},
      {-1, "Error!", "Error!", "Error!"},
  };
  // The string module is initialised once, before the languages are switched case by case.
  orvelix::common::MlInit();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    orvelix::common::MlSetLanguage(9, {});
    EXPECT_EQ(PortUserText(kMainPort, c.code), QString::fromUtf8(c.main));
    EXPECT_EQ(PortUserText(kExpPort, c.code), QString::fromUtf8(c.exp));
    orvelix::common::MlSetLanguage(3082, {});
    EXPECT_EQ(PortUserText(kMainPort, c.code), QString::fromUtf8(c.spanish));
  }
  // Puts language 9 back so that later tests see the English texts.
  orvelix::common::MlSetLanguage(9, {});
}

using HubWindow = HubTest;

TEST_F(HubWindow, ShowsTheConnectionThePortUsersAndTheVersions) {
  // The simulated controller reports version 2123, which the window shows as model Dorrimac and
  // firmware 1.2.3.
  plugController({"--version", "2123"});
  startConnected();
  EXPECT_EQ(shown("txtHwVer"), "Dorrimac");
  EXPECT_EQ(shown("txtFwVer"), "1.2.3");
  EXPECT_EQ(shown("txtSwVer"), ORVELIX_VERSION);
  EXPECT_EQ(shown("txtMain"), "Empty");
  // Port users are set through the library, and the window picks them up on a later tick, hence
  // the wait.
  tklApi().SetUserOfPort(kMainPort, 1);
  tklApi().SetUserOfPort(kExpPort, 6);
  EXPECT_TRUE(waitFor([this] { return shown("txtMain") == "Focuser" && shown("txtExp") == "Relay control"; }));
  EXPECT_TRUE(button("cmdPanic")->isEnabled());
  EXPECT_TRUE(button("cmdConfig")->isEnabled());
}

// 33105 does not fit 16 bits. After a reconnection whose version read fails, the
// window keeps the version it showed.
TEST_F(HubWindow, KeepsTheVersionItReadWhenALaterReadFails) {
  plugController({"--version", "33105"});
  startConnected();
  EXPECT_EQ(shown("txtHwVer"), "Ventrisk");
  EXPECT_EQ(shown("txtFwVer"), "1.0.5");

  // The simulator is told to fail a version read. Unplugging and replugging then forces a
  // reconnection that reads the version again.
  sim_->control("error orvelix version 1");
  sim_->control("unplug");
  ASSERT_TRUE(waitFor([this] { return shown("ConectadoText") == "NOT CONNECTED"; }));
  sim_->control("replug");
  ASSERT_TRUE(waitFor([this] { return shown("ConectadoText") == "CONNECTED"; }));
  // The stored version is still 33105, so the failed read did not overwrite it.
  EXPECT_EQ(hub().fwVersion, 33105);
  EXPECT_EQ(shown("txtHwVer"), "Ventrisk");
  EXPECT_EQ(shown("txtFwVer"), "1.0.5");
  EXPECT_TRUE(button("cmdPanic")->isEnabled());
}

TEST_F(HubWindow, InSpanishShowsTheConnectionAndThePortUsersInSpanish) {
  setSetting("Language", "3082");
  plugController();
  ASSERT_EQ(StartHub(), StartOutcome::Running);
  tklApi().SetUserOfPort(kMainPort, 1);
  tklApi().SetUserOfPort(kExpPort, 2);
  EXPECT_TRUE(waitFor([this] {
    return shown("ConectadoText") == "CONECTADO" && shown("txtMain") == "Enfocador" &&
           shown("txtExp") == "Rueda Porta Filtros";
  }));
  EXPECT_EQ(window().windowTitle(), "Orvelix");
  EXPECT_EQ(shown("lblMain"), "Main:");
}

TEST_F(HubWindow, InTheBootCodeOffersOnlyTheFirmwareUpgrade) {
  // Version 2123 with --boot makes the firmware text "BL 1.2.3". Of the three buttons, only the
  // firmware button stays enabled.
  plugController({"--version", "2123", "--boot"});
  startConnected();
  EXPECT_EQ(shown("txtFwVer"), "BL 1.2.3");
  EXPECT_EQ(shown("txtHwVer"), "Dorrimac");
  EXPECT_TRUE(button("cmdFWUpgrade")->isEnabled());
  EXPECT_FALSE(button("cmdPanic")->isEnabled());
  EXPECT_FALSE(button("cmdConfig")->isEnabled());

  // The handlers refuse as well, should a click come through.
  commandsSent();
  // emit calls the click handlers directly, even though both buttons are disabled.
  emit button("cmdPanic")->clicked();
  emit button("cmdConfig")->clicked();
  const auto boxes = prompts_.entries();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Can't stop while at bootloader!");
  EXPECT_EQ(boxes[1].text, "Can't configure while at bootloader!");
  for (const auto& box : boxes) {
    EXPECT_EQ(box.title, "Sorry");
    EXPECT_EQ(box.icon, "critical");
  }
  EXPECT_TRUE(commandsSent().empty());
  EXPECT_FALSE(hub().configOpen);
}

TEST_F(HubWindow, WithoutConnectionEachButtonSaysWhatItCannotDo) {
  ASSERT_EQ(StartHub(), StartOutcome::Running);
  ASSERT_TRUE(waitFor([this] { return shown("ConectadoText") == "NOT CONNECTED"; }));

  // Each action while unconnected adds one prompt, so the four boxes checked below follow the
  // order of these actions.
  button("cmdFWUpgrade")->click();
  button("cmdPanic")->click();
  bool hiddenWhileConfiguring = false;
  // Queued before the click because cmdConfig runs the configuration dialog in its own event loop.
  // This callback runs inside that loop, records whether the main window is hidden while
  // configOpen is set, and closes the dialog with reject.
  QTimer::singleShot(0, [&] {
    hiddenWhileConfiguring = !window().isVisible() && hub().configOpen;
    hub().configDialog->reject();
  });
  button("cmdConfig")->click();  // "No connection!" answered OK: the dialog runs anyway
  // A click on the txtLangChange label only shows the box saying language selection is
  // unavailable.
  QTest::mouseClick(window().findChild<QLabel*>("txtLangChange"), Qt::LeftButton);
  EXPECT_TRUE(hiddenWhileConfiguring);
  EXPECT_TRUE(window().isVisible());
  EXPECT_FALSE(hub().configOpen);

  const auto boxes = prompts_.entries();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].title, "Sorry");
  EXPECT_EQ(boxes[0].text, "Can't upgrade firmware no communication!");
  EXPECT_EQ(boxes[1].title, "Sorry");
  EXPECT_EQ(boxes[1].text, "Can't stop with no communication!");
  EXPECT_EQ(boxes[1].icon, "critical");
  EXPECT_EQ(boxes[2].title, "No connection!");
  EXPECT_EQ(boxes[2].text,
            "Without connection, you won't be able to perform\nfirmware upgrades nor adjust the temperature sensors");
  EXPECT_EQ(boxes[2].buttons, "OK,Cancel");
  EXPECT_EQ(boxes[3].title, "Sorry");
  EXPECT_EQ(boxes[3].text, "Language selection is unavailable for the moment");

  // Answered Cancel, the question only brings the window back.
  ScopedEnv answerCancel("ORVELIX_PROMPT_ANSWERS", "No connection!=Cancel");
  bool dialogRan = false;
  QTimer closeDialog;  // ends with the test: it cannot fire later
  closeDialog.setSingleShot(true);
  // Should the dialog run, the callback records it and closes the dialog, so the test cannot hang
  // in it.
  QObject::connect(&closeDialog, &QTimer::timeout, [&] {
    dialogRan = hub().configOpen;
    if (dialogRan) hub().configDialog->reject();
  });
  closeDialog.start(0);
  button("cmdConfig")->click();
  EXPECT_FALSE(dialogRan);
  EXPECT_TRUE(window().isVisible());
  // The fifth box is the repeated question; no other box is added.
  EXPECT_EQ(prompts_.entries().size(), 5u);
}

// The first click, with no user on EXP, gets the short text. Once EXP has user 2, the text also
// asks the user to close the utility programs.
TEST_F(HubWindow, ConnectedTheFirmwareButtonExplainsHowToUpgrade) {
  plugController();
  startConnected();
  button("cmdFWUpgrade")->click();
  tklApi().SetUserOfPort(kExpPort, 2);
  button("cmdFWUpgrade")->click();
  const auto boxes = prompts_.entries();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, "Orvelix");
  EXPECT_EQ(boxes[0].text, "To initiate a firmware upgrade, please drop the\nnew firmware file to the Dorrimac in the upper left");
  EXPECT_EQ(boxes[1].text,
            "To initiate a firmware upgrade, please close all utility programs\n"
            "and then drop the new firmware file to the Dorrimac in the upper left");
}

TEST_F(HubWindow, StopEverythingStopsBothMotorsAndSwitchesTheOutputsOff) {
  // The full stop sequence: both step stops, followed by eight digital writes, in the order the
  // hub sends them.
  const std::vector<std::string> allTen = {
      "step stop 0",     "step stop 1",     "write dig 0 0 0", "write dig 1 1 0", "write dig 0 1 0",
      "write dig 1 2 0", "write dig 0 2 0", "write dig 1 3 0", "write dig 0 3 0", "write dig 1 4 0"};
  // A refused output write still ends in Done, while a refused step command gives Sorry; in both
  // cases all ten commands are sent. With answers dropped, only the first command reaches the
  // controller.
  const struct {
    const char* what;
    const char* fault;  // simulator control line, "" none
    const char* title;
    const char* text;
    std::size_t reached;  // commands that reach the controller
  } cases[] = {
      {"answered", "", "Done", "Everything is stopped now!", 10},
      {"outputs refused", "error write 3", "Done", "Everything is stopped now!", 10},
      {"motors refused", "error step 3", "Sorry", "Could not stop everything: the controller did not answer!", 10},
      // The first unanswered command takes the link down; the library sends no more.
      {"no answer", "drop on", "Sorry", "Could not stop everything: the controller did not answer!", 1},
  };
  plugController();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startConnected();
    commandsSent();
    // An empty fault string means the case runs without a fault.
    if (*c.fault) sim_->control(c.fault);
    button("cmdPanic")->click();
    // Faults are cleared before the next case reconnects.
    sim_->control("faults off");
    // The sent commands must be the first `reached` entries of the sequence, in order.
    EXPECT_EQ(commandsSent(), std::vector<std::string>(allTen.begin(), allTen.begin() + c.reached));
    const auto boxes = prompts_.entries();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, c.title);
    EXPECT_EQ(boxes[0].text, c.text);
    // Done comes with the information icon and Sorry with the critical one.
    EXPECT_EQ(boxes[0].icon, std::string(c.title) == "Done" ? "information" : "critical");
    ReleaseHub();
    std::filesystem::remove(prompts_.path());
  }
}

// Another program's transaction that goes unanswered takes the link down for every
// process; the hub must reopen the port even while its configuration dialog is open.
TEST_F(HubWindow, WhileConfiguringReopensALinkAnotherProgramLost) {
  plugController();
  startConnected();
  bool linkLost = false, reopened = false;
  // Runs inside the configuration dialog's event loop once cmdConfig opens the dialog.
  QTimer::singleShot(0, [&] {
    // The simulator leaves one command unanswered, so the other program's transaction below takes
    // the link down.
    sim_->control("drop 1");
    // The tkl-actor test program acts as a second client: it opens its session with the given
    // arguments and sends one command.
    ChildProcess driver({orvelix::testing::testBinPath("tkl-actor"), "subopen", "2", "5", "send", "!orvelix echo#"});
    // The child must exit with 0 and must leave the link down for this process as well.
    linkLost = driver.wait(30s) == 0 && tklApi().TKLCommIsUp() == 0;
    // The hub must then bring the link back up while its dialog is still open.
    reopened = linkLost && waitFor([] { return tklApi().TKLCommIsUp() == 1 && hub().portOpen; });
    hub().configDialog->reject();
  });
  button("cmdConfig")->click();
  EXPECT_TRUE(linkLost);
  EXPECT_TRUE(reopened);
  EXPECT_TRUE(waitFor([this] { return shown("ConectadoText") == "CONNECTED"; }));
}

}  // namespace
}  // namespace orvelix::hub::test
