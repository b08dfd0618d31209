// The hub's state: one record for the whole process, reached through hub().
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace orvelix::hub {

class frmHandBox;
class frmLog;
class frmConfig;

inline constexpr int kMainPort = 0;
inline constexpr int kExpPort = 1;
inline constexpr int kThirdPort = 2;
inline constexpr std::size_t kUtilityPorts = 3;

struct HubState {
  HubState();
  ~HubState();
  HubState(HubState&&) noexcept;
  HubState& operator=(HubState&&) noexcept;

  std::int32_t libHandle = -1;  // of libtkl.so, from LoadLib
  std::int16_t hubLanguage = 9;
  bool portOpen = false;  // this process holds the open port
  // The version number read at the last open that could read it; 0 before. Five
  // digits: boot-code flag, hardware model, major, minor, patch.
  std::int32_t fwVersion = 0;
  bool atBootloader = false;
  bool configOpen = false;  // the configuration dialog runs
  // A firmware upgrade runs: its waits let window events in, which must not start a
  // second upgrade, show the hidden window or close the port mid-transfer.
  bool upgradeRunning = false;
  bool hubTopMost = true;
  double intC1 = 0.0, intC2 = 0.0, intF = 0.0;  // internal sensor calibration
  double extC1 = 0.0, extC2 = 0.0, extF = 0.0;  // external sensor calibration
  std::array<std::string, kUtilityPorts> utilProgram;  // command line per MAIN, EXP, THIRD

  // From the end of StartHub until ShutDownHub: handlers that return from a nested
  // event loop (a question, a modal dialog) check it before they go on.
  bool running = false;

  // Loaded during start-up, destroyed when the program ends (ReleaseHub).
  std::unique_ptr<frmHandBox> handBox;
  std::unique_ptr<frmLog> logWindow;
  std::unique_ptr<frmConfig> configDialog;
};

HubState& hub();

// Destroys the windows and gives the process a fresh record: the end of the program,
// and of each in-process test.
void ReleaseHub();

}  // namespace orvelix::hub
