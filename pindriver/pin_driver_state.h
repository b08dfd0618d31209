// The pin-by-pin driver's state: one record for the whole process, reached through
// pinDriver(). Its client objects hold nothing; every object sees this record.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "common/driver/client_count.h"
#include "pindriver/pin_decision.h"
#include "pindriver/pin_settings.h"
#include "pindriver/port_setting.h"

namespace orvelix::mlruntime {
class RuntimeSupport;
}

namespace orvelix::pindriver {

class frmHandBox;
class frmSetup;

inline constexpr std::int32_t kPinDriverUserCode = 7;  // on the port, for the hub's display

struct PinDriverState {
  PinDriverState();
  ~PinDriverState();
  PinDriverState(PinDriverState&&) noexcept;
  PinDriverState& operator=(PinDriverState&&) noexcept;

  const PortSetting* port = &kMainPortSetting;
  std::int32_t libHandle = -1;  // of libtkl.so, from LoadLib
  std::int32_t language = 9;    // the language last taken from the library
  std::string versionText;      // major.minor.revision

  PinSettings settings;
  std::array<std::int16_t, kPins> PinState{kPinUndecided, kPinUndecided, kPinUndecided, kPinUndecided};

  bool linked = false;  // this process holds a sub-link on its port
  common::ClientCount clients;

  // Tenths of a degree: the internal sensor as read (the offset is added for each
  // tick, so a failed read that keeps the old reading never adds it twice) and the
  // external one; whole degrees for the delta.
  std::int32_t internalReading = 0;
  std::int32_t externalReading = 0;
  std::int32_t delta = 0;

  // From the end of start-up until the end procedure: handlers that return from a
  // nested event loop (the setup dialog) check it before they go on.
  bool running = false;

  // Created during start-up, destroyed when the program ends (ReleasePinDriver).
  std::unique_ptr<mlruntime::RuntimeSupport> ml_RuntimeSupport;
  std::unique_ptr<frmHandBox> handBox;
  frmSetup* setupDialog = nullptr;  // while it is open
};

PinDriverState& pinDriver();

// Destroys the windows and gives the process a fresh record: the end of the program,
// and of each in-process test.
void ReleasePinDriver();

}  // namespace orvelix::pindriver
