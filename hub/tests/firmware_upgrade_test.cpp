// The firmware upgrade started by a file dropped on the controller's picture, against
// the simulator: the checks and the question before it, the switch to the boot code,
// the upload with its countdown, the restart into the new image and the reconnection,
// and the failures that leave the controller in its boot code for another drop.
// Each complete upgrade waits the controller's 4-second restart; the failures end
// before it.
#include <QMimeData>
#include <filesystem>

#include "common/tkl_binding.h"
#include "hub/frm_log.h"
#include "hub/notification_area_icon.h"
#include "hub/tests/hub_fixture.h"
#include "testing/files.h"
#include "testing/sim_json.h"

namespace orvelix::hub::test {
namespace {

using orvelix::common::tklApi;
using orvelix::testing::ScopedEnv;

class FirmwareUpgrade : public HubTest {
 protected:
  std::string image(const std::string& name, std::size_t size, unsigned seed = 1) {
    const std::string path = state_.root() + "/" + name;
    EXPECT_TRUE(orvelix::testing::writeFile(path, orvelix::testing::randomBytes(size, seed)));
    return path;
  }
  // The application image the simulator stored.
  std::string storedImage() {
    const std::string path = state_.root() + "/stored-" + std::to_string(++saved_);
    sim_->control("flash save " + path);
    return orvelix::testing::readFile(path);
  }
  // The firmware-transfer commands the simulator received since the last call, a
  // chunk by its command and page offset.
  std::vector<std::string> transferCommands() {
    std::vector<std::string> commands;
    for (const std::string& frame : sim_->frames(true)) {
      if (frame.rfind("orvelix stofb ", 0) == 0)
        commands.push_back(frame.substr(0, frame.find(' ', 14)));
      else if (frame.rfind("orvelix writefb", 0) == 0 || frame.rfind("orvelix bootfrom", 0) == 0)
        commands.push_back(frame);
    }
    return commands;
  }
  std::vector<std::string> logLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < frmLog::kLines; ++i) {
      const std::string text = hub().logWindow->lblLog(i)->text().toStdString();
      if (!text.empty()) lines.push_back(text);
    }
    return lines;
  }
  std::vector<std::string> boxes() {
    std::vector<std::string> texts;
    for (const auto& box : prompts_.entries()) texts.push_back(box.title + ": " + box.text);
    return texts;
  }
  // Back to supervision: the log gone, the hub window shown and its timer running.
  void expectBackAtTheHub() {
    EXPECT_FALSE(hub().logWindow->isVisible());
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(window().timer()->isActive());
    EXPECT_FALSE(hub().upgradeRunning);
  }
  static std::string question(const std::string& file) {
    return "Please confirm: Are you sure you want to load the controller with\n" + file + "?";
  }

  int saved_ = 0;
};

TEST_F(FirmwareUpgrade, InTheBootCodeSendsTheImageAtOnceCountingDownItsBlocks) {
  plugController({"--version", "2123", "--boot", "--new-version", "2124"});
  startConnected();
  ASSERT_TRUE(waitFor([this] { return shown("txtFwVer") == "BL 1.2.3"; }));
  const std::string file = image("Dorrimac_1_2_4.BIN", 150);  // chunks of 64, 64 and 22 bytes
  DisplayTraceRecorder trace;
  transferCommands();

  drop({file});

  EXPECT_EQ(trace.shown("lblLog(11)"),
            (std::vector<std::string>{"Starting firmware upgrade", "Already in Bootloader mode",
                                      "Selected file: ", "Selected file: " + file,
                                      "Starting firwmare upload. Please wait!", "3 blocks to go (100%)",
                                      "2 blocks to go (66%)", "1 blocks to go (33%)", "0 blocks to go (0%)", "Done!",
                                      "Switching controller to new firmware", "Waiting for reconnection", "Done!"}));
  EXPECT_EQ(transferCommands(), (std::vector<std::string>{"orvelix stofb 0", "orvelix stofb 64", "orvelix stofb 128",
                                                          "orvelix writefb 1114112", "orvelix bootfrom 1114112"}));
  EXPECT_EQ(boxes(), (std::vector<std::string>{question(file), "Orvelix: Firmware updated!"}));
  EXPECT_EQ(prompts_.entries().front().buttons, "Yes,No");
  EXPECT_EQ(prompts_.entries().front().icon, "none");
  EXPECT_EQ(storedImage(), orvelix::testing::readFile(file));
  expectBackAtTheHub();
  EXPECT_TRUE(waitFor([this] { return shown("txtFwVer") == "1.2.4" && shown("ConectadoText") == "CONNECTED"; }));
  EXPECT_TRUE(button("cmdConfig")->isEnabled());
}

TEST_F(FirmwareUpgrade, SwitchesToTheBootCodeUploadsARealImageAndReconnectsToTheNewFirmware) {
  plugController({"--version", "1105", "--new-version", "1106"});
  startConnected();
  ASSERT_TRUE(waitFor([this] { return shown("txtHwVer") == "Orvelix"; }));
  const std::string file = image("orvelix_1_0_6.bin", 200 * 1024, 7);
  DisplayTraceRecorder trace;

  drop({file});

  EXPECT_EQ(logLines(), (std::vector<std::string>{
                            "Starting firmware upgrade", "Selected file: " + file,
                            "Switching controller to bootloader mode", "Waiting for reconnection",
                            "Now in Bootloader mode", "Starting firwmare upload. Please wait!", "0 blocks to go (0%)",
                            "Done!", "Switching controller to new firmware", "Waiting for reconnection", "Done!"}));
  const auto countdown = trace.shown("lblLog(11)");
  EXPECT_NE(std::find(countdown.begin(), countdown.end(), "3200 blocks to go (100%)"), countdown.end());
  EXPECT_NE(std::find(countdown.begin(), countdown.end(), "1600 blocks to go (50%)"), countdown.end());
  EXPECT_EQ(boxes(), (std::vector<std::string>{question(file), "Orvelix: Firmware updated!"}));
  EXPECT_EQ(storedImage(), orvelix::testing::readFile(file));
  EXPECT_EQ(orvelix::testing::jsonString(sim_->control("state"), "mode"), "normal");
  expectBackAtTheHub();
  EXPECT_TRUE(waitFor([this] { return shown("txtFwVer") == "1.0.6" && shown("ConectadoText") == "CONNECTED"; }));
}

TEST_F(FirmwareUpgrade, AControllerThatDoesNotEnterItsBootCodeGetsNothing) {
  plugController();
  startConnected();
  sim_->control("error orvelix bootfrom 3");
  const std::string file = image("orvelix_1_0_6.bin", 150);
  transferCommands();

  drop({file});

  EXPECT_EQ(logLines(), (std::vector<std::string>{"Starting firmware upgrade", "Selected file: " + file,
                                                  "Switching controller to bootloader mode", "Waiting for reconnection",
                                                  "Failed to switch to bootloader!"}));
  EXPECT_EQ(boxes(), (std::vector<std::string>{question(file), "Error!: Failed to switch to bootloader mode"}));
  EXPECT_EQ(transferCommands(), std::vector<std::string>{"orvelix bootfrom 1048576"});
  expectBackAtTheHub();
  EXPECT_TRUE(waitFor([this] { return shown("ConectadoText") == "CONNECTED"; }));
  EXPECT_FALSE(hub().atBootloader);
}

// An image that cannot be read (here a folder) and a refused chunk both end the
// upload at once: the controller stays in its boot code, and the next drop goes on
// from there without a switch.
TEST_F(FirmwareUpgrade, AFailedUploadLeavesTheBootCodeForTheNextDropToComplete) {
  plugController({"--boot"});
  startConnected();
  const std::string folder = state_.root() + "/orvelix_fw.bin";
  std::filesystem::create_directory(folder);
  const std::string file = image("orvelix_1_0_6.bin", 300);
  transferCommands();

  drop({folder});
  EXPECT_TRUE(transferCommands().empty());
  EXPECT_EQ(logLines().back(), "Starting firwmare upload. Please wait!");
  expectBackAtTheHub();

  sim_->control("error orvelix stofb 4");
  drop({file});
  // The library sends a refused chunk twice.
  EXPECT_EQ(transferCommands(), (std::vector<std::string>{"orvelix stofb 0", "orvelix stofb 0"}));
  EXPECT_EQ(logLines().back(), "4 blocks to go (80%)");
  expectBackAtTheHub();
  EXPECT_EQ(orvelix::testing::jsonString(sim_->control("state"), "mode"), "boot");

  sim_->control("faults off");
  ASSERT_TRUE(waitFor([this] { return shown("ConectadoText") == "CONNECTED" && hub().atBootloader; }));
  drop({file});
  EXPECT_EQ(logLines()[1], "Already in Bootloader mode");
  EXPECT_EQ(storedImage(), orvelix::testing::readFile(file));
  EXPECT_EQ(boxes(), (std::vector<std::string>{question(folder), "Orvelix: Error uploading firmware!", question(file),
                                               "Orvelix: Error uploading firmware!", question(file),
                                               "Orvelix: Firmware updated!"}));
  expectBackAtTheHub();
}

// While it uploads, the hub's waits let events in: a second drop, a click on the
// notification-area icon and a close request must not disturb the transfer. The close
// is carried out once the upgrade is over.
TEST_F(FirmwareUpgrade, WhileUploadingIgnoresDropsAndIconClicksAndClosesOnlyAfterwards) {
  plugController({"--boot"});
  startConnected();
  const std::string first = image("first.bin", 150), second = image("second.bin", 150, 2);
  sim_->control("error orvelix stofb 4");  // ends the upload early, without the restart wait
  bool checked = false, stayedHidden = false, stillRunning = false;
  // Runs at the first wait of the upgrade.
  QTimer duringTheUpload;
  duringTheUpload.setInterval(0);
  QObject::connect(&duringTheUpload, &QTimer::timeout, [&] {
    if (!hub().upgradeRunning) return;
    duringTheUpload.stop();
    checked = hub().logWindow->isVisible();
    drop({second});
    window().findChild<NotificationAreaIcon*>()->iconClicked();
    stayedHidden = !window().isVisible();
    window().close();
    stillRunning = hub().running && hub().portOpen;
  });
  duringTheUpload.start();

  drop({first});

  EXPECT_TRUE(checked);
  EXPECT_TRUE(stayedHidden);
  EXPECT_TRUE(stillRunning);
  EXPECT_EQ(boxes(), (std::vector<std::string>{question(first), "Orvelix: Error uploading firmware!"}));
  EXPECT_FALSE(hub().running);  // closed once the upgrade was over
  EXPECT_FALSE(hub().portOpen);
}

TEST_F(FirmwareUpgrade, AsksWithAWarningWhenTheFileDoesNotLookLikeAnImageForTheModel) {
  ScopedEnv answerNo("ORVELIX_PROMPT_ANSWERS", "Please confirm=No");
  plugController({"--version", "2123"});
  startConnected();
  ASSERT_TRUE(waitFor([this] { return shown("txtHwVer") == "Dorrimac"; }));
  const struct {
    const char* file;
    bool warned;
  } cases[] = {
      {"/fw/dorrimac_1_2_4.BIN", false},
      {"/fw/other.bin", true},
      {"/fw/Dorrimac_1_2_4.hex", true},
      {"/home/dorrimac/fw/orvelix.bin", false},  // the whole path counts
  };
  transferCommands();
  for (const auto& c : cases) drop({c.file});

  const auto entries = prompts_.entries();
  ASSERT_EQ(entries.size(), std::size(cases));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(cases[i].file);
    std::string text = "Are you sure you want to load the controller with\n" + std::string(cases[i].file) + "?";
    if (cases[i].warned) text += "\nDoes not look like a firmware file for your controller!";
    EXPECT_EQ(entries[i].title, "Please confirm");
    EXPECT_EQ(entries[i].text, text);
    EXPECT_EQ(entries[i].icon, cases[i].warned ? "exclamation" : "none");
    EXPECT_EQ(entries[i].answer, "No");
  }
  // Answered No: nothing happens.
  EXPECT_TRUE(transferCommands().empty());
  EXPECT_FALSE(hub().logWindow->isVisible());
  EXPECT_TRUE(window().isVisible());
}

TEST_F(FirmwareUpgrade, DropsThatAreNoSingleFileOrComeWhileADriverHoldsAPortStartNothing) {
  plugController();
  startConnected();
  const std::string file = image("orvelix_1_0_6.bin", 150);
  transferCommands();

  drop({file, image("orvelix_1_0_7.bin", 150)});
  QMimeData text;
  text.setText(QString::fromStdString(file));
  dropData(text);
  QMimeData web;
  web.setUrls({QUrl(QStringLiteral("https://example.org/orvelix_1_0_6.bin"))});
  dropData(web);
  QMimeData mixed;
  mixed.setUrls({QUrl::fromLocalFile(QString::fromStdString(file)), QUrl(QStringLiteral("https://example.org/x.bin"))});
  dropData(mixed);
  tklApi().SetUserOfPort(kExpPort, 2);
  drop({file});

  EXPECT_EQ(boxes(),
            (std::vector<std::string>{"Orvelix: Please drop a single file",
                                      "Orvelix: To initiate a firmware upgrade, please close all utility programs"}));
  EXPECT_TRUE(transferCommands().empty());
  EXPECT_FALSE(hub().logWindow->isVisible());
  EXPECT_TRUE(window().isVisible());
}

}  // namespace
}  // namespace orvelix::hub::test
