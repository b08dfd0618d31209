// Prints how long the hub's firmware upgrade takes to send a 200 KB image to the
// simulator's boot code (its chunk phase: the countdown in the log window, a 1 ms wait
// with the window kept alive after every chunk), next to the library's own upload of
// the same image measured in the same run. Target: the hub within 1.2x of the library.
// The hub runs in this process, offscreen; ORVELIX_BENCH_ROUNDS sets the rounds (2).
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/program.h"
#include "common/tkl_binding.h"
#include "hub/firmware_upgrade.h"
#include "hub/frm_hand_box.h"
#include "hub/frm_log.h"
#include "hub/hub_state.h"
#include "hub/inicio.h"
#include "hub/outer_world_control.h"
#include "testing/files.h"
#include "testing/sim_process.h"
#include "testing/testing.h"

namespace {

using namespace orvelix::hub;
using orvelix::common::tklApi;

double secondsOf(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

// The library alone: open the image and send chunks until it is complete.
double libraryUpload(const std::string& path) {
  QElapsedTimer timer;
  timer.start();
  std::int32_t result = tklApi().TKLOpenFWFile(path.c_str(), kApplicationAddress) > 0 ? 1 : -1;
  while (result == 1) result = tklApi().TKLSendFWFileChunk();
  return result == 0 ? secondsOf(timer) : -1.0;
}

// The hub's chunk phase, with its log window up as during an upgrade.
double hubUpload(const std::string& path) {
  hub().logWindow->Clear();
  hub().logWindow->show();
  QElapsedTimer timer;
  timer.start();
  const bool sent = UploadFirmwareImage(QString::fromStdString(path));
  const double seconds = secondsOf(timer);
  hub().logWindow->hide();
  return sent ? seconds : -1.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (getenv("ORVELIX_BIN") == nullptr) setenv("ORVELIX_BIN", ORVELIX_DEFAULT_BIN, 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("ORVELIX_PROMPTS", "auto", 1);
  const char* roundsText = getenv("ORVELIX_BENCH_ROUNDS");
  const int rounds = roundsText ? std::max(1, std::atoi(roundsText)) : 2;

  orvelix::testing::ScopedUserState state;
  QApplication app(argc, argv);
  orvelix::common::SetProgramProfile({QStringLiteral("Orvelix"), "Orvelix", orvelix::common::kHubErrorReport});
  orvelix::testing::SimProcess sim({"--boot"});
  if (!sim.ok() || StartHub() != StartOutcome::Running) {
    std::printf("the simulator or the hub did not start\n");
    return 1;
  }
  const bool connected = orvelix::testing::waitUntil(
      [] {
        QCoreApplication::processEvents();
        return hub().portOpen && hub().atBootloader;
      },
      std::chrono::seconds(20));
  if (!connected) {
    std::printf("the hub did not connect to the boot code\n");
    return 1;
  }
  hub().handBox->timer()->stop();  // as during an upgrade: no supervision in between

  constexpr std::size_t kImageSize = 200 * 1024;
  const std::string path = state.root() + "/image.bin";
  orvelix::testing::writeFile(path, orvelix::testing::randomBytes(kImageSize, 42));
  double library = 1e9, flow = 1e9;
  for (int round = 0; round < rounds; ++round) {
    const double l = libraryUpload(path);
    const double h = hubUpload(path);
    if (l < 0 || h < 0) {
      std::printf("an upload failed\n");
      return 1;
    }
    std::printf("round %d: library %.3f s, hub %.3f s\n", round + 1, l, h);
    library = std::min(library, l);
    flow = std::min(flow, h);
  }
  std::printf(
      "hub firmware upload, %zu KB image (best of %d): hub %.3f s, library %.3f s, hub / library %.3f "
      "(target <= 1.20)\n",
      kImageSize / 1024, rounds, flow, library, flow / library);
  ReleaseHub();
  return 0;
}
