// The focuser driver's state: one record for the whole process, reached through
// focuser(). Client objects, timer ticks and window events all read and write it, one
// at a time on the UI thread.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "common/driver/client_count.h"

namespace orvelix::common {
class TerminationRequests;
}

namespace orvelix::focuser {

class frmAbout;
class frmHandBox;
class frmSetup;
class frmShow;
class frmTempCompProfile;
class TrafficWindow;

inline constexpr char kDefaultProfileKey[] = "TCP:Default";
// Temperatures below this are no reading ("N.A."): a sensor that is missing.
inline constexpr double kNoTemperatureBelow = -25.0;
// Start values of the compensation step: the first check always moves.
inline constexpr double kCompensationStartTemperature = 280.0;
inline constexpr std::int32_t kCompensationCheckAtOnce = 172800;

struct FocuserState {
  FocuserState();
  ~FocuserState();
  FocuserState(FocuserState&&) noexcept;
  FocuserState& operator=(FocuserState&&) noexcept;

  // Program.
  std::int32_t libHandle = -1;  // of libtkl.so, from LoadLib
  bool startedByHand = true;
  common::ClientCount clientCount;
  bool starting = false;  // from the start of start-up until the hand box shows
  bool running = false;   // from the end of start-up until the shutdown
  bool closing = false;   // the hand box unloads: the other windows may really go
  // The language code last taken from the library; the driver follows when it changes.
  std::int32_t driverLanguage = 9;

  // Link and motion.
  bool linked = false;
  std::int32_t currentPosition = 25000;
  std::int32_t targetPosition = 25000;
  bool isMoving = false;
  bool lastMoveWasInc = false;
  // Polls in a row that found a moving motor where the poll before had found it.
  std::int32_t unchangedPolls = 0;
  std::int32_t firmwareVersion = 0;
  double intTemperature = 0.0;
  double extTemperature = 0.0;
  double temperature = 0.0;  // of the sensor in use

  // The active profile and its settings.
  std::string profileKey = kDefaultProfileKey;
  std::int32_t selectedProfile = -1;  // index in the profile list; -1 none
  std::int32_t MaxStep = 50000;
  std::int32_t MinStep = 0;
  double StepSize = 4.0;
  std::int16_t ButtonStepInc = 26;
  std::int32_t MoveRate = 10;
  std::int32_t StoppedDuty = 0;
  std::int32_t MaxDuty = 1024;
  std::int32_t Model = 0;
  std::int32_t Halfstep = 0;
  std::int32_t StepMode = 0;
  bool ExtProbeInUse = false;
  bool AlwaysOnTop = false;
  std::int32_t innerMark = -1;
  std::int32_t outerMark = -1;

  // Temperature compensation.
  bool TempCompActive = false;
  double TCPendiente = 0.0;  // steps per degree
  double TCOffset = 0.0;     // steps at 0 degrees
  double TCOriTemp = 0.0;    // when compensation was switched on
  std::int32_t TCOriPos = 0;
  std::int16_t TCCheckEvery = 1800;  // seconds
  std::int16_t TCMinDelta = 1;       // degrees
  bool TCAbsolute = false;
  double lastCompTemperature = kCompensationStartTemperature;
  std::int32_t compTickCounter = kCompensationCheckAtOnce;

  // The call-spy window while it is open; no traffic is written without one.
  TrafficWindow* trafficWindow = nullptr;

  // Loaded during start-up, destroyed when the program ends (ReleaseFocuser).
  std::unique_ptr<frmHandBox> handBox;
  std::unique_ptr<frmTempCompProfile> profileWindow;
  std::unique_ptr<frmSetup> setupDialog;
  // Loaded the first time they are opened; closing only hides them.
  std::unique_ptr<frmAbout> aboutWindow;
  std::unique_ptr<frmShow> callSpy;  // the traffic window
  std::unique_ptr<common::TerminationRequests> termination;
};

FocuserState& focuser();

// Closes the hand box (the normal shutdown, when the driver still runs), destroys the
// windows and gives the process a fresh record: the end of the program and of each
// in-process test.
void ReleaseFocuser();

}  // namespace orvelix::focuser
